// Pellary, the player.
#include "common/app/gui_program.h"
#include "player/app/player_app.h"
#include "player/app/player_paths.h"
#include "player/window/pellary_window.h"
#include "player/window/window_bus.h"

int main(int argc, char** argv) {
    // A player already runs: it takes the files, and this start ends before it has begun.
    // One that refused them or did not answer is left alone: this start has a window of its own.
    const bus::HandOver handOver = player::HandToRunningPlayer(argc, argv);
    if (handOver == bus::HandOver::Taken)
        return 0;
    // The command line is the player's own: Qt gets none of it.
    app::GuiProgram program(argc, argv, player::kAppName, QStringLiteral("org.vantrel.Pellary"));

    player::PlayerApp pellary(player::WindowHooks(handOver == bus::HandOver::NoOwner));
    return pellary.Run(program.Args());
}
