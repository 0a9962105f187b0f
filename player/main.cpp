// Pellary, the player.
#include "player/app/player_app.h"
#include "player/app/player_paths.h"
#include "player/window/pellary_window.h"
#include "platform/termination_signals.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Before anything else, so that an early SIGTERM still ends the program the
    // orderly way once its window runs.
    platform::CatchTerminationSignals();

    // The command line is the player's own: Qt gets none of it.
    const std::vector<std::string> args(argv, argv + argc);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(player::kAppName);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantrel.Pellary"));

    player::PlayerApp pellary(player::WindowHooks());
    return pellary.Run(args);
}
