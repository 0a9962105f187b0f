// Pellary, the player.
#include "common/app/gui_program.h"
#include "player/app/display_platform.h"
#include "player/app/player_app.h"
#include "player/app/player_paths.h"
#include "player/window/pellary_window.h"
#include "player/window/window_bus.h"

#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // A player already runs: it takes the files, and this start ends before it has begun.
    // One that refused them or did not answer is left alone: this start has a window of its own.
    const bus::HandOver handOver = player::HandToRunningPlayer(argc, argv);
    if (handOver == bus::HandOver::Taken)
        return 0;
    // On a Wayland desktop the windows go to Xwayland, where the playback tool can draw into them.
    player::ApplyDisplayPlatform(player::ChooseDisplayPlatform(
        [](const char* name) {
            const char* value = std::getenv(name);
            return std::string(value ? value : "");
        },
        std::vector<std::string>(argv, argv + argc)));
    // The command line is the player's own: Qt gets none of it.
    app::GuiProgram program(argc, argv, player::kAppName, QStringLiteral("org.vantrel.Pellary"));

    player::PlayerApp pellary(player::WindowHooks(handOver == bus::HandOver::NoOwner));
    return pellary.Run(program.Args());
}
