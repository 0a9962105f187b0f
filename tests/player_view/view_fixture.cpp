/*
 * Builds a real document, thumbnail store, worker threads, model and marks around a CPlaylistView
 * inside a 1000x600 top-level widget. Playback and window hooks are replaced by lambdas that
 * record each call in public fields the tests read. The playback state is a pair of fields: a play
 * sets state 2 and the current index, togglePause flips between 2 and 3, and stop sets 0 and -1.
 * Mouse and Click deliver synthetic events synchronously. The destructor stops the workers before
 * the window, and with it the view, is destroyed.
 */
#include "view_fixture.h"

#include "common/tools/probe.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace viewtest {

void Mouse(QWidget* widget, QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
           Qt::KeyboardModifiers modifiers) {
    // The global position is derived from the widget, so the event's local and global points
    // always agree.
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget, QPoint pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    // The press reports the button as held and the release reports no buttons held, as a real
    // click does.
    Mouse(widget, QEvent::MouseButtonPress, pos, button, button, modifiers);
    Mouse(widget, QEvent::MouseButtonRelease, pos, button, Qt::NoButton, modifiers);
}

ViewFixture::ViewFixture(int style, player::PlayerSettings initial) : settings(std::move(initial)) {
    // The thumbnails and the document get the temp folder before the worker threads are built on
    // top of them.
    tools::SetProberPath(testsupport::ToolPath("Sarvit"));
    settings.viewStyle = style;
    thumbnails.Configure(temp.path().string(), {settings.thumbnailWidth, settings.thumbnailHeight});
    document.SetTempFolder(temp.path().string());
    threads = std::make_unique<playlist::PlaylistThreads>(document, thumbnails);
    marks = std::make_unique<player::ModelPlaylist>(model);
    mainWindow = std::make_unique<QWidget>();
    mainWindow->resize(1000, 600);
    // The main window owns the view as its parent; view is a raw pointer and is never deleted
    // separately.
    view = new player::CPlaylistView(document, *threads, thumbnails, *marks, settings, mainWindow.get());
    view->setGeometry(20, 20, 760, 420);

    player::PlaylistViewPlayback playback;
    // Records the model count and loader state at the moment of the call, which lets tests see a
    // play that came while loading continued. A null item, from an out-of-range index, records an
    // empty file.
    playback.playEntry = [this](int index, int where) {
        const playlist::PlaylistItem* item = model.At(index);
        plays.push_back({index, where, model.Count(), threads->LoaderRunning(), item ? item->file : ""});
        current = index;
        state = 2;
        return true;
    };
    playback.stop = [this](int reason) {
        stops.push_back(reason);
        current = -1;
        state = 0;
    };
    playback.togglePause = [this] {
        ++toggles;
        state = state == 2 ? 3 : 2;
    };
    // A stopped playback reports no current index, whatever current last held.
    playback.currentIndex = [this] { return state == 0 ? -1 : current; };
    playback.state = [this] { return state; };
    view->SetPlayback(std::move(playback));

    player::PlaylistViewHooks hooks;
    hooks.execute = [this](int id) { executed.push_back(id); };
    hooks.onePaneLayout = [this] { return onePane; };
    hooks.isActive = [this] { return active; };
    hooks.popup = [this](const QString& name, const QPoint& at, int defaultCommand) {
        popups.emplace_back(name, defaultCommand);
        popupPlaces.push_back(at);
    };
    hooks.setStatusText = [this](const QString& text) { status = text; };
    hooks.showDisplayView = [this] { ++displayShown; };
    hooks.movePlaybackToDisplay = [this] { ++movedToDisplay; };
    view->SetHooks(std::move(hooks));

    mainWindow->show();
    // A window that is never exposed is recorded as a test failure, but construction still
    // finishes.
    if (!QTest::qWaitForWindowExposed(mainWindow.get()))
        ADD_FAILURE() << "the window did not show";
}

ViewFixture::~ViewFixture() {
    // The workers are stopped first; the window, and the view it owns, are destroyed after them.
    threads->StopWorkers();
    mainWindow.reset();
}

// Appends all entries at once. File and title come from the prefix and the index: count 2 with
// prefix "old " gives "old 0" and "old 1". The files are not created on disk.
void ViewFixture::AddEntries(int count, const std::string& prefix) {
    std::vector<playlist::PlaylistItem> items;
    for (int i = 0; i < count; ++i) {
        playlist::PlaylistItem item;
        item.file = temp.file(prefix + std::to_string(i) + ".mp4");
        item.title = prefix + std::to_string(i);
        item.duration = 60'000'000;
        item.flags = playlist::kItemMediaRead | playlist::kItemArtworkResolved | playlist::kItemHasVideo |
                     playlist::kItemHasAudio;
        items.push_back(std::move(item));
    }
    model.AppendAll(std::move(items));
}

void ViewFixture::AddTitles(const std::vector<std::string>& titles) {
    for (const std::string& title : titles) {
        playlist::PlaylistItem item;
        item.file = temp.file(title + ".mp4");
        item.title = title;
        // These entries get no duration and fewer flags than AddEntries gives its entries.
        item.flags = playlist::kItemMediaRead | playlist::kItemHasVideo;
        model.Append(std::move(item));
    }
}

std::vector<std::string> ViewFixture::Titles() const {
    std::vector<std::string> titles;
    for (const playlist::PlaylistItem& item : model.Entries())
        titles.push_back(item.title);
    return titles;
}

bool ViewFixture::WaitLoaderDone(int timeoutMs) {
    // Both must hold: the loader has stopped and the document's pending queue is empty.
    return WaitUntil([this] { return !threads->LoaderRunning() && document.Pending().Size() == 0; }, timeoutMs);
}

QWidget* ViewFixture::Viewport() const { return view->viewport(); }

QPoint ViewFixture::CellCenter(int index) const { return view->CellRect(index).center(); }

}  // namespace viewtest
