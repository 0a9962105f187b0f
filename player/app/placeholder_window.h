// A plain window that lists the playlist's titles: the stand-in for the main
// frame, and the default start-up hooks of the desktop program.
#pragma once

#include "player/app/player_app.h"

#include <QDialog>

namespace player {

class PlaceholderWindow : public QDialog {
    Q_OBJECT
public:
    explicit PlaceholderWindow(playlist::PlaylistModel& model, QWidget* parent = nullptr);
};

// The plain window shown until it is closed, and closing it on SIGTERM/SIGINT.
// Needs a QApplication.
PlayerApp::Hooks DesktopHooks();

}  // namespace player
