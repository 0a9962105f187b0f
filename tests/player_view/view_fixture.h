// A playlist view in a main window of its own, on the player's real playlist
// parts (model, document, loader with the real prober, thumbnail store), with
// fakes that record what the view asks of the playback, the frame and the dialogs.
#pragma once

#include "player/app/player_settings.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_model.h"
#include "player/playlist/playlist_threads.h"
#include "player/playlist/thumbnail_store.h"
#include "player/views/model_playlist.h"
#include "player/views/playlist_view.h"

#include "playback_fixture.h"
#include "test_support.h"

#include <QMouseEvent>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace viewtest {

using playbacktest::WaitUntil;

// Mouse events as the view's viewport receives them.
void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void Click(QWidget* widget, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier);

struct Play {
    int index;
    int where;
    int countThen;       // entries in the list when it started
    bool loaderRunning;  // the loader was still admitting paths
    std::string file;
};

class ViewFixture {
public:
    explicit ViewFixture(int style = player::kStyleGrid, player::PlayerSettings initial = {});
    ~ViewFixture();

    // Entries made directly, probed already: titles `prefix` + number, 1:00 each.
    void AddEntries(int count, const std::string& prefix = "Entry ");
    void AddTitles(const std::vector<std::string>& titles);
    std::vector<std::string> Titles() const;
    bool WaitLoaderDone(int timeoutMs = 60000);
    QWidget* Viewport() const;
    QPoint CellCenter(int index) const;

    testsupport::TempDir temp;
    player::PlayerSettings settings;
    playlist::PlaylistModel model;
    playlist::PlaylistDocument document{model};
    playlist::ThumbnailStore thumbnails;
    std::unique_ptr<playlist::PlaylistThreads> threads;
    std::unique_ptr<player::ModelPlaylist> marks;
    std::unique_ptr<QWidget> mainWindow;
    player::CPlaylistView* view = nullptr;  // owned by mainWindow

    // What the view asked for.
    std::vector<Play> plays;
    std::vector<int> stops;
    int toggles = 0;
    int current = -1;  // the playing entry
    int state = 0;     // 0 idle, 2 playing, 3 paused
    std::vector<int> executed;
    std::vector<std::pair<QString, int>> popups;  // name, default command
    std::vector<QPoint> popupPlaces;
    int displayShown = 0;
    int movedToDisplay = 0;
    bool onePane = true;
    bool active = true;
    QString status;
};

}  // namespace viewtest
