// The window on the session bus: the desktop's media controls bound to its
// playback and playlist, files handed over by later starts, and bringing the
// window to the front when asked.
#pragma once

#include "player/app/player_app.h"
#include "player/bus/media_player_service.h"
#include "player/bus/single_window.h"

#include <QString>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace player {

class PellaryWindow;

// This start's request for the running player: its arguments after the program
// name, the working folder they are relative to and the desktop's activation token.
bus::OpenRequest StartRequest(const std::vector<std::string>& args);

// Before any window system is touched: with "Use a single window" on and a
// player running, hands it this start's command line (Taken: this start is
// done). NoOwner also with the setting off or without a bus. Makes and ends a
// Qt core application of its own.
bus::HandOver HandToRunningPlayer(int argc, char** argv);

// Shows the window above the others and gives it the focus; `activationToken`
// is the desktop's permission from the start that asked for it, "" without one.
void BringToFront(QWidget& window, const QString& activationToken = QString());

// The media controls of `window` on the session bus; null without a bus.
std::unique_ptr<bus::MediaPlayerService> AttachMediaControls(PellaryWindow& window, PlayerApp& app);

// What the running player does with another start's command line: with "Use a
// single window" on, its files are added and the first played, and the window
// comes to the front. False while the setting is off: the start opens its own window.
bool OpenHandedOver(PellaryWindow& window, PlayerApp& app, const bus::OpenRequest& request);

}  // namespace player
