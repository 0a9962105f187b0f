// Corvina, the converter.
#include "converter/app/converter_app.h"
#include "converter/app/converter_paths.h"
#include "converter/app/desktop_registration.h"
#include "converter/mainwindow/main_window_app.h"
#include "platform/termination_signals.h"

#include <QApplication>

#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Before anything else, so that an early SIGTERM still ends the program the
    // orderly way once its window runs.
    platform::CatchTerminationSignals();

    // The command line is the converter's own: Qt gets none of it.
    const std::vector<std::string> args(argv, argv + argc);
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    QApplication::setApplicationName(converter::kAppName);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantrel.Corvina"));
    converter::RegisterCorvinaOnDesktop();

    converter::ConverterApp::Hooks hooks = converter::MainWindowHooks();
    converter::ConverterApp corvina(std::move(hooks));
    return corvina.Run(args);
}
