/*
 * Builds a read-only list window over the playlist model and wraps it in the desktop start-up
 * hooks: the window is shown modally until closed, and a termination request closes every window.
 */
#include "player/app/placeholder_window.h"

#include "player/app/player_paths.h"

#include <QApplication>
#include <QListView>
#include <QVBoxLayout>

namespace player {

PlaceholderWindow::PlaceholderWindow(playlist::PlaylistModel& model, QWidget* parent) : QDialog(parent) {
    setWindowTitle(kAppName);
    auto* layout = new QVBoxLayout(this);
    auto* titles = new QListView(this);
    titles->setObjectName("playlist");
    titles->setModel(&model);
    titles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(titles);
    resize(640, 400);
}

PlayerApp::Hooks DesktopHooks() {
    PlayerApp::Hooks hooks;
    hooks.runMainWindow = [](PlayerApp& app) {
        PlaceholderWindow window(app.Model());
        // exec() blocks until the window closes, so Run reaches ClosePlaylist only afterwards; the
        // exit code is always 0.
        window.exec();
        return 0;
    };
    hooks.requestClose = [] { QApplication::closeAllWindows(); };
    return hooks;
}

}  // namespace player
