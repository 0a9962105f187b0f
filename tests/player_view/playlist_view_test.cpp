// The playlist view with real widgets offscreen: keyboard, typed search,
// selection, commands with fake dialogs, dragging entries, dropped files and
// folders, the playback window over the playing cell, and painting only what
// shows. Files are admitted by the real loader and prober.
#include "view_fixture.h"

#include "player/frame/player_commands.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace player;
using viewtest::Click;
using viewtest::Mouse;
using viewtest::ViewFixture;
using viewtest::WaitUntil;
namespace fs = std::filesystem;

namespace {

// Sends only a KeyPress, with no release, straight to the widget. Delivery is synchronous, so the
// view has acted on the key by the time this returns. The text argument carries a typed character
// for the search test, which uses Qt::Key_unknown.
void Key(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
}

// Returns the view's selected indexes. The tests compare them to ascending vectors.
std::vector<int> Selected(const CPlaylistView& view) { return view.SelectedIndexes(); }

// Three clips of different lengths, made once per build tree.
std::vector<std::string> ThreeClips() {
    // The three clips last 2, 3 and 2 seconds, 7 seconds in all. That total is the "0:07" the Open
    // Files test expects in the status text.
    return {testsupport::ClipH264Aac(2.0), testsupport::ClipH264Aac(3.0), testsupport::ClipAudioWav(2.0)};
}

}  // namespace

// In a grid of at least two columns, Right and Left move by one index and Up and Down move by
// Columns(). Shift extends the selection and Ctrl moves the focus without touching the selection.
// Traced: 0, Right to 1, Down to 1+columns, Shift+Right selects {1+columns, 2+columns}, two
// Ctrl+Left move the focus to columns, and Up from there selects only 0.
TEST(PlaylistView, ArrowKeysMoveFocusSelectionAndScroll) {
    ViewFixture f;
    f.AddEntries(200);
    CPlaylistView& view = *f.view;
    const int columns = view.Columns();
    ASSERT_GE(columns, 2);
    // A plain click on the cell selects it and sets the focus and the anchor that the keys start
    // from.
    Click(f.Viewport(), f.CellCenter(0));
    EXPECT_EQ(Selected(view), std::vector<int>{0});

    Key(&view, Qt::Key_Right);
    EXPECT_EQ(Selected(view), std::vector<int>{1});
    Key(&view, Qt::Key_Down);
    EXPECT_EQ(view.FocusIndex(), 1 + columns);
    EXPECT_EQ(Selected(view), std::vector<int>{1 + columns});
    Key(&view, Qt::Key_Right, Qt::ShiftModifier);  // extends
    EXPECT_EQ(Selected(view), (std::vector<int>{1 + columns, 2 + columns}));
    // Each Ctrl+Left moves the focus by one: 2+columns becomes 1+columns, then columns. The
    // selection made with Shift stays as it was.
    Key(&view, Qt::Key_Left, Qt::ControlModifier);  // the focus alone
    Key(&view, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(view.FocusIndex(), columns);
    EXPECT_EQ(Selected(view), (std::vector<int>{1 + columns, 2 + columns}));
    // A plain arrow replaces the selection. Up from index columns lands on 0.
    Key(&view, Qt::Key_Up);
    EXPECT_EQ(Selected(view), std::vector<int>{0});

    // Far down the list the focused cell comes into view.
    for (int i = 0; i < 40; ++i)
        Key(&view, Qt::Key_Down);
    // Forty rows down the focused cell is off the first screen. A cell rectangle fully inside the
    // viewport, together with a non-zero scroll bar, shows the view scrolled to it.
    EXPECT_TRUE(f.Viewport()->rect().contains(view.CellRect(view.FocusIndex())));
    EXPECT_GT(view.verticalScrollBar()->value(), 0);

    // The list style has one column, so Down moves the focus by exactly one entry.
    view.Execute(kCmdListView);
    const int focus = view.FocusIndex();
    Key(&view, Qt::Key_Down);
    EXPECT_EQ(view.FocusIndex(), focus + 1) << "one entry at a time in the list";
    EXPECT_TRUE(f.Viewport()->rect().contains(view.CellRect(view.FocusIndex())));
}

// Each typed character is compared at the position equal to the number of characters typed in the
// current burst, without regard to case ('b' finds "Bravo"). The first matching title in list
// order wins. A pause starts a new burst, and a character that no title has at its position
// restarts the burst from the first character.
TEST(PlaylistView, TypedCharactersSearchTheTitlesByPosition) {
    ViewFixture f;
    f.AddTitles({"Bravo", "Delta", "bear", "Echo", "xylo"});
    int64_t now = 10'000;
    // The injected clock lets the test set the gaps between keys exactly, without sleeping.
    f.view->SetClock([&now] { return now; });
    // Moves the clock on by the given gap, sends the character as key text only, and reports the
    // first selected index.
    const auto type = [&](const QString& key, int64_t after) {
        now += after;
        Key(f.view, Qt::Key_unknown, Qt::NoModifier, key);
        return f.view->FirstSelected();
    };
    EXPECT_EQ(type("b", 0), 0) << "'b' first: Bravo";
    // "Delta" at index 1 comes before "bear" at index 2; both have 'e' as their second character,
    // so list order decides.
    EXPECT_EQ(type("e", 200), 1) << "within half a second 'e' second: Delta";
    EXPECT_EQ(type("e", 600), 3) << "after a pause 'e' first again: Echo";
    EXPECT_EQ(type("b", 600), 0);
    // "b" then "x" within 100 has no title with 'x' at position two. The search starts over at the
    // first character and finds "xylo" at index 4.
    EXPECT_EQ(type("x", 100), 4) << "no title has 'x' second: searched from the first character";
    const int before = f.view->FirstSelected();
    // After a pause no title begins with 'q', so the selection from the step before is left alone.
    EXPECT_EQ(type("q", 600), before) << "no match leaves the selection";
}

// Ctrl+click toggles one cell and sets the anchor. Shift+click replaces the selection with the
// range from the anchor. Traced: click 2, Ctrl 4 gives {2,4}; Shift 6 from anchor 4 gives {4,5,6};
// Ctrl 4 again gives {5,6}.
TEST(PlaylistView, ClicksSelectAsListsDo) {
    ViewFixture f;
    f.AddEntries(10);
    QWidget* vp = f.Viewport();
    Click(vp, f.CellCenter(2));
    Click(vp, f.CellCenter(4), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(*f.view), (std::vector<int>{2, 4}));
    Click(vp, f.CellCenter(6), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(Selected(*f.view), (std::vector<int>{4, 5, 6}));
    // The marks object that the fixture passes to the view reports the same first selected entry
    // as the view.
    EXPECT_EQ(f.marks->FirstSelected(), 4) << "the playback sees the view's selection";
    Click(vp, f.CellCenter(4), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(Selected(*f.view), (std::vector<int>{5, 6}));
    // The point (2,2) lies in the margin before the first cell, so no cell is hit.
    Click(vp, QPoint(2, 2));
    EXPECT_TRUE(Selected(*f.view).empty()) << "a click between cells clears it";
}

// Checks the enabled flags from the command table, first on an empty list and then with the first
// of three entries selected. With the first entry selected Move Up is disabled, because the entry
// is already at the top.
TEST(PlaylistView, CommandsAreEnabledAndMarkedAsTheListAllows) {
    ViewFixture f;
    CPlaylistView& view = *f.view;
    struct Case {
        int id;
        bool enabled;
    };
    for (const Case& c : {Case{kCmdOpenFiles, true}, {kCmdAddFiles, true}, {kCmdRemove, false},
                          {kCmdRemoveAll, false}, {kCmdSelectAll, false}, {kCmdMoveUp, false},
                          {kCmdMoveDown, false}, {kCmdPlaySelected, false}, {kCmdProperties, false}})
        EXPECT_EQ(view.State(c.id).enabled, c.enabled) << "empty list, command " << c.id;
    // Load Playlist is not among the view's commands at all, as opposed to merely being disabled.
    EXPECT_FALSE(view.Handles(kCmdLoadPlaylist)) << "the playlist files are not the view's";

    f.AddEntries(3);
    view.SelectOnly(0);
    view.SetFocusIndex(0);
    for (const Case& c : {Case{kCmdRemove, true}, {kCmdRemoveAll, true}, {kCmdSelectAll, true},
                          {kCmdMoveUp, false}, {kCmdMoveDown, true}, {kCmdPlaySelected, true},
                          {kCmdProperties, true}})
        EXPECT_EQ(view.State(c.id).enabled, c.enabled) << "first entry selected, command " << c.id;
    // The fixture's isActive hook returns this flag. Clearing it disables Play Selected even while
    // an entry is selected.
    f.active = false;
    EXPECT_FALSE(view.State(kCmdPlaySelected).enabled) << "Play only in the active view";

    // Style marks: radio on the style, titles and duration in the grid, icons in the list.
    EXPECT_TRUE(view.State(kCmdGridView).checked);
    // The view styles act as a radio pair: the grid is checked by default and the list is not.
    EXPECT_FALSE(view.State(kCmdListView).checked);
    EXPECT_TRUE(view.State(kCmdShowTitle).enabled);
    EXPECT_FALSE(view.State(kCmdShowIcon).enabled);
    // In the list style the title and duration toggles are disabled and the icon toggle is
    // enabled, the reverse of the grid.
    view.Execute(kCmdListView);
    EXPECT_TRUE(view.State(kCmdListView).checked);
    EXPECT_FALSE(view.State(kCmdShowTitle).enabled);
    EXPECT_FALSE(view.State(kCmdShowDuration).enabled);
    EXPECT_TRUE(view.State(kCmdShowIcon).enabled);
    view.Execute(kCmdShowIcon);
    EXPECT_TRUE(view.State(kCmdShowIcon).checked);

    // Select All covers every entry, here indexes 0 to 2.
    view.Execute(kCmdSelectAll);
    EXPECT_EQ(Selected(view), (std::vector<int>{0, 1, 2}));
}

// After Move Up or Move Down, the selection and the focus follow the moved entry. Traced: "b"
// moves from 1 to 0, giving b,a,c. Two Move Downs take it to 1 and then 2, giving a,c,b. Each
// command is disabled once the entry reaches the matching end.
TEST(PlaylistView, MoveUpAndDownKeepTheEntrySelectedAndFocused) {
    ViewFixture f;
    f.AddTitles({"a", "b", "c"});
    f.view->SelectOnly(1);
    f.view->SetFocusIndex(1);
    f.view->Execute(kCmdMoveUp);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(Selected(*f.view), std::vector<int>{0});
    EXPECT_EQ(f.view->FocusIndex(), 0);
    EXPECT_FALSE(f.view->State(kCmdMoveUp).enabled);
    f.view->Execute(kCmdMoveDown);
    f.view->Execute(kCmdMoveDown);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(f.view->FocusIndex(), 2);
    EXPECT_FALSE(f.view->State(kCmdMoveDown).enabled);
}

// Style and showTitle are taken from the settings when the view is built, but showDuration is not.
// The toggled values are written back into the same settings object.
TEST(PlaylistView, DisplaySettingsAreReadAtCreationAndWrittenBack) {
    PlayerSettings settings;
    settings.showTitle = 0;
    settings.showDuration = 0;  // not read: duration shows at first
    ViewFixture f(kStyleList, settings);
    EXPECT_EQ(f.view->Style(), kStyleList);
    EXPECT_FALSE(f.view->ShowTitle());
    EXPECT_TRUE(f.view->ShowDuration());
    EXPECT_FALSE(f.view->ShowIcon());
    f.view->Execute(kCmdShowIcon);
    f.view->Execute(kCmdGridView);
    f.view->Execute(kCmdShowTitle);
    // Resetting the main window destroys the view, which is its child. The assertions that follow
    // show the settings written by then: the grid style and title, duration and icon all at 1.
    f.mainWindow.reset();
    EXPECT_EQ(f.settings.viewStyle, kStyleGrid);
    EXPECT_EQ(f.settings.showTitle, 1);
    EXPECT_EQ(f.settings.showDuration, 1);
    EXPECT_EQ(f.settings.showIcon, 1);
}

// Open Files clears the list at once, before any file is admitted. It plays the first clip as soon
// as the loader admits it, while the other clips are still being probed. Add Files later appends
// without playing.
TEST(PlaylistView, OpenFilesPlaysTheFirstAsSoonAsItIsAdmitted) {
    const std::vector<std::string> clips = ThreeClips();
    ViewFixture f;
    f.AddEntries(2, "old ");
    QString dialogTitle = "unset";
    int32_t* filterIndex = nullptr;
    PlaylistViewDialogs dialogs;
    // A fake file dialog that records the caption and filter pointer it is given and returns the
    // three clip paths.
    dialogs.chooseFiles = [&](QWidget*, const QString& title, int32_t* filter) {
        dialogTitle = title;
        filterIndex = filter;
        QStringList paths;
        for (const std::string& clip : clips)
            paths << QString::fromStdString(clip);
        return paths;
    };
    f.view->SetDialogs(dialogs);
    f.view->Execute(kCmdOpenFiles);
    // Open Files passes an empty caption, unlike Add Files.
    EXPECT_TRUE(dialogTitle.isEmpty());
    // The filter pointer points into the settings, so a filter choice made in the dialog is stored
    // there.
    EXPECT_EQ(filterIndex, &f.settings.filterIndex) << "Open Files keeps the chosen filter";
    EXPECT_EQ(f.model.Count(), 0) << "the old entries are gone";

    // Admission runs on the loader thread, so the test polls for up to 60000 before checking the
    // first play.
    ASSERT_TRUE(WaitUntil([&] { return !f.plays.empty(); }, 60000));
    const viewtest::Play& first = f.plays.front();
    EXPECT_EQ(first.index, 0);
    // The value 1 is the "where" the left play button also uses; a later test labels it the
    // display view.
    EXPECT_EQ(first.where, 1);
    EXPECT_EQ(first.file, clips[0]);
    EXPECT_EQ(first.countThen, 1) << "played as soon as it was in";
    EXPECT_TRUE(first.loaderRunning) << "while the others were still probed";
    // Adding stays disabled while the loader from Open Files is still running.
    EXPECT_FALSE(f.view->State(kCmdAddFiles).enabled) << "adding waits for the loader";

    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_EQ(f.model.Count(), 3);
    EXPECT_EQ(f.plays.size(), 1u);
    // The status arrives through the setStatusText hook after loading finishes. Three files of 2,
    // 3 and 2 seconds give "3 Files, 0:07".
    EXPECT_TRUE(WaitUntil([&] { return f.status == "3 Files, 0:07"; }, 5000)) << f.status.toStdString();

    // Add Files appends with its own title and leaves the filter alone.
    dialogs.chooseFiles = [&](QWidget*, const QString& title, int32_t* filter) {
        // The second fake dialog returns only the first clip, so Add Files admits one more entry.
        dialogTitle = title;
        filterIndex = filter;
        return QStringList{QString::fromStdString(clips[0])};
    };
    f.view->SetDialogs(dialogs);
    f.view->Execute(kCmdAddFiles);
    EXPECT_EQ(dialogTitle, "Add Files");
    // Add Files passes no filter pointer, so the saved filter index is not touched.
    EXPECT_EQ(filterIndex, nullptr);
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_EQ(f.model.Count(), 4);
    EXPECT_EQ(f.plays.size(), 1u) << "adding plays nothing";
}

// Both folder commands ask the picker with their own caption and prompt and receive the last
// folder from the settings. Only Add Folder writes the chosen folder and the subfolder flag back
// to the settings.
TEST(PlaylistView, FolderCommandsUseThePickerAndRememberOnlyAddFolder) {
    testsupport::TempDir folder;
    std::filesystem::copy_file(testsupport::ClipH264Aac(2.0), folder.file("a.mp4"));
    ViewFixture f;
    f.settings.lastFolder = "/nowhere";
    std::vector<std::pair<QString, QString>> asked;
    PlaylistViewDialogs dialogs;
    dialogs.chooseFolder = [&](QWidget*, const QString& caption, const QString& prompt, const std::string& last,
                               bool) -> std::optional<FolderChoice> {
        asked.emplace_back(caption, prompt);
        EXPECT_EQ(last, f.settings.lastFolder);
        // The third field, true, is what Add Folder later stores as scanSubfolders 1.
        return FolderChoice{folder.path().string(), "*.mp4", true};
    };
    f.view->SetDialogs(dialogs);
    f.view->Execute(kCmdOpenFolder);
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_EQ(f.model.Count(), 1);
    EXPECT_EQ(f.plays.size(), 1u);
    // Open Folder played the one file it found but left lastFolder at its earlier value.
    EXPECT_EQ(f.settings.lastFolder, "/nowhere") << "Open Folder remembers nothing";
    f.view->Execute(kCmdAddFolder);
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_EQ(f.model.Count(), 2);
    EXPECT_EQ(f.settings.lastFolder, folder.path().string());
    EXPECT_EQ(f.settings.scanSubfolders, 1);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(QString("Open Folder"), QString("Open Folder to Play")));
    EXPECT_EQ(asked[1], std::make_pair(QString("Add Folder"), QString("Add Folder to Playlist")));
}

// Open URL empties the list synchronously, before the loader is waited on. Neither URL command
// starts playback, and afterwards no auto-play target is left pending (-1).
TEST(PlaylistView, UrlCommandsQueueTheUrlsAndOpenUrlDoesNotPlay) {
    ViewFixture f;
    f.AddEntries(1);
    PlaylistViewDialogs dialogs;
    dialogs.openUrl = [](QWidget*) { return std::optional<std::string>("http://127.0.0.1:9/a.mp4"); };
    dialogs.addUrls = [](QWidget*) {
        return std::optional<std::vector<std::string>>({"http://127.0.0.1:9/b.mp4", "http://127.0.0.1:9/c.mp4"});
    };
    f.view->SetDialogs(dialogs);
    f.view->Execute(kCmdOpenUrl);
    EXPECT_EQ(f.model.Count(), 0) << "Open URL replaces the list";
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_TRUE(f.plays.empty());
    EXPECT_EQ(f.document.AutoPlayTarget(), -1);
    f.view->Execute(kCmdAddUrls);
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_TRUE(f.plays.empty());
}

// A drop through DropPaths with no modifier replaces the list and plays the folder's "a.mp4". A
// drop on the playlist viewport adds the folder without playing. The same drop with Shift replaces
// the list and plays again.
TEST(PlaylistView, ADroppedFolderReplacesThePlaylistAndPlaysItsFirstFile) {
    testsupport::TempDir folder;
    std::filesystem::copy_file(testsupport::ClipH264Aac(2.0), folder.file("a.mp4"));
    std::filesystem::copy_file(testsupport::ClipAudioWav(2.0), folder.file("b.wav"));
    const QString path = QString::fromStdString(folder.path().string());

    ViewFixture f;
    // On the video area (the frame's drop): replaced.
    f.AddEntries(3, "old ");
    // Two old entries are replaced by the folder's two files, so the count afterwards is 2.
    f.view->DropPaths({path}, false, Qt::NoModifier);
    ASSERT_TRUE(WaitUntil([&] { return !f.plays.empty(); }, 60000));
    EXPECT_EQ(f.plays[0].index, 0);
    EXPECT_EQ(f.plays[0].file, folder.file("a.mp4"));
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_EQ(f.model.Count(), 2);

    // On the playlist without Shift: added, nothing plays.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    // Sends a drag-enter and then a drop at the same point, with the same data and modifiers, to
    // the viewport.
    const auto drop = [&](Qt::KeyboardModifiers modifiers) {
        // A drop goes where the drag entered.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(f.Viewport(), &enter);
        QDropEvent event(QPointF(50, 50), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(f.Viewport(), &event);
    };
    drop(Qt::NoModifier);
    ASSERT_TRUE(f.WaitLoaderDone());
    // Without Shift the folder's two files join the two entries already present: 2 + 2 = 4. No new
    // play is recorded.
    EXPECT_EQ(f.model.Count(), 4);
    EXPECT_EQ(f.plays.size(), 1u);

    // On the playlist with Shift: replaced and played again.
    drop(Qt::ShiftModifier);
    // With Shift the list is replaced, so the count falls back to 2 and a second play is recorded.
    ASSERT_TRUE(WaitUntil([&] { return f.plays.size() == 2; }, 60000));
    EXPECT_EQ(f.plays[1].index, 0);
    EXPECT_EQ(f.plays[1].file, folder.file("a.mp4"));
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_EQ(f.model.Count(), 2);
}

// A dropped playlist file puts its entries in directly. The play is recorded before DropPaths
// returns, with no wait for the loader, and no auto-play target is left pending.
TEST(PlaylistView, ADroppedPlaylistFilePlaysItsFirstEntryAtOnce) {
    ViewFixture f;
    const std::string clip = testsupport::ClipH264Aac(2.0);
    const std::string list = f.temp.file("list.m3u");
    // The playlist holds a single line, the clip's path, so the first entry played is that clip.
    testsupport::WriteFile(list, clip + "\n");
    f.AddEntries(2, "old ");
    f.view->DropPaths({QString::fromStdString(list)}, false, Qt::NoModifier);
    ASSERT_EQ(f.plays.size(), 1u) << "its entries are in without the loader";
    EXPECT_EQ(f.plays[0].index, 0);
    EXPECT_EQ(f.plays[0].file, clip);
    EXPECT_EQ(f.document.AutoPlayTarget(), -1);
}

// The working directory and PWD are pointed at the temp folder only while DropPaths runs. The
// entry and the play then carry the absolute path, so "./clip.mp4" must be resolved during the
// call.
TEST(PlaylistView, ADroppedRelativePathBecomesAbsolute) {
    ViewFixture f;
    fs::copy_file(testsupport::ClipH264Aac(2.0), f.temp.file("clip.mp4"));
    const fs::path before = fs::current_path();
    fs::current_path(f.temp.path());
    {
        // ScopedEnv restores PWD when this block ends, before the working directory is restored.
        testsupport::ScopedEnv pwd("PWD", f.temp.path().c_str());
        f.view->DropPaths({QStringLiteral("./clip.mp4")}, false, Qt::NoModifier);
    }
    // The directory is restored before the loader is waited on, so a path still left relative
    // would no longer resolve to the clip.
    fs::current_path(before);
    ASSERT_TRUE(WaitUntil([&] { return !f.plays.empty(); }, 60000));
    EXPECT_EQ(f.plays[0].file, f.temp.file("clip.mp4"));
    ASSERT_TRUE(f.WaitLoaderDone());
    ASSERT_EQ(f.model.Count(), 1);
    EXPECT_EQ(f.model.At(0)->file, f.temp.file("clip.mp4"));
}

// Dropping inside the view reorders the entries and shows a marker shaped by the style. Escape
// cancels a drag. A drop elsewhere in the main window plays the dragged entry.
TEST(PlaylistView, DraggingAnEntryReordersPlaysOrRemovesIt) {
    ViewFixture f;
    f.AddTitles({"a", "b", "c", "d", "e", "f"});
    QWidget* vp = f.Viewport();
    // Presses, moves 12 pixels to start the drag, moves to the target, and releases. Dragging()
    // and the marker are read before the release because the release ends the drag. The marker is
    // returned for the shape checks.
    const auto drag = [&](int index, QPoint to, QWidget* relative) {
        const QPoint from = f.CellCenter(index);
        Mouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        Mouse(vp, QEvent::MouseMove, from + QPoint(12, 0), Qt::NoButton, Qt::LeftButton);
        // Maps the target from the relative widget's coordinates through global coordinates into
        // the viewport's.
        const QPoint local = vp->mapFromGlobal(relative->mapToGlobal(to));
        Mouse(vp, QEvent::MouseMove, local, Qt::NoButton, Qt::LeftButton);
        const bool dragging = f.view->Dragging();
        const QRect marker = f.view->DropMarkerRect();
        Mouse(vp, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
        EXPECT_TRUE(dragging);
        return marker;
    };
    ASSERT_GE(f.view->Columns(), 4);
    // Onto the right half of the fourth cell: after it.
    const QRect marker = drag(0, f.CellCenter(3) + QPoint(40, 0), vp);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"b", "c", "d", "a", "e", "f"}));
    EXPECT_EQ(marker.width(), 2) << "a vertical marker in a grid of several columns";
    EXPECT_EQ(Selected(*f.view), std::vector<int>{3});
    EXPECT_FALSE(f.view->Dragging());

    // In the list, above the first row.
    f.view->Execute(kCmdListView);
    // Index 4 holds "e". Dropping it above the first list row puts it first: e,b,c,d,a,f.
    const QRect listMarker = drag(4, f.CellCenter(0) - QPoint(0, 6), vp);
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"e", "b", "c", "d", "a", "f"}));
    EXPECT_EQ(listMarker.height(), 2) << "a horizontal marker in the list";

    // Escape ends a drag without a drop.
    Mouse(vp, QEvent::MouseButtonPress, f.CellCenter(1), Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseMove, f.CellCenter(3), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(f.view->Dragging());
    // The view accepts the Escape shortcut override while dragging, so a window-level Escape
    // shortcut does not take the key.
    QKeyEvent escapeOverride(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.view, &escapeOverride);
    EXPECT_TRUE(escapeOverride.isAccepted()) << "the window's Escape does not fire";
    Key(f.view, Qt::Key_Escape);
    // The release after Escape drops nothing, so the order is unchanged.
    Mouse(vp, QEvent::MouseButtonRelease, f.CellCenter(3), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(f.view->Dragging());
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"e", "b", "c", "d", "a", "f"}));

    // Elsewhere in the main window: plays it in the display view.
    drag(2, QPoint(900, 500), f.mainWindow.get());
    ASSERT_EQ(f.plays.size(), 1u);
    EXPECT_EQ(f.plays[0].index, 2);
    EXPECT_EQ(f.plays[0].where, 1);
    EXPECT_EQ(f.model.Count(), 6);
}

// The entry at index 1 is marked as playing (state 2, play mark 1). Dragging it past the main
// window's frame shows a bitmap cursor and the Remove action. On release playback stops with
// reason 0 and the entry is removed with its mark.
TEST(PlaylistView, DraggingThePlayingEntryOutOfTheWindowStopsAndRemovesIt) {
    ViewFixture f;
    f.AddTitles({"a", "b", "c"});
    f.current = 1;
    f.state = 2;
    f.marks->SetPlayMark(1, 1);
    QWidget* vp = f.Viewport();
    const QPoint from = f.CellCenter(1);
    // The click first selects the entry that is then dragged.
    Click(vp, from);
    Mouse(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseMove, from + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    // The point is 150 pixels beyond the frame's bottom-right corner, in viewport coordinates.
    const QPoint outside = vp->mapFromGlobal(f.mainWindow->frameGeometry().bottomRight() + QPoint(150, 150));
    Mouse(vp, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(f.view->DropActionAt(vp->mapToGlobal(outside)), CPlaylistView::DropAction::Remove);
    EXPECT_EQ(vp->cursor().shape(), Qt::BitmapCursor);
    Mouse(vp, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f.stops, std::vector<int>{0});
    EXPECT_EQ(f.Titles(), (std::vector<std::string>{"a", "c"}));
    // A sum of zero means neither remaining entry carries a play mark.
    EXPECT_EQ(f.marks->PlayMark(0) + f.marks->PlayMark(1), 0);
}

// While the loader is running, dragging an entry out shows the forbidden cursor and the release
// removes nothing, so all 20 paths end up in the list.
TEST(PlaylistView, DraggingOutWhileTheLoaderRunsRemovesNothing) {
    ViewFixture f;
    QStringList paths;
    for (int i = 0; i < 20; ++i)  // enough to keep the loader busy
        paths << QString::fromStdString(testsupport::ClipH264Aac(2.0));
    f.view->OpenPaths(paths);
    // Waits only until the first path is admitted, so the loader is still working on the rest.
    ASSERT_TRUE(WaitUntil([&] { return f.model.Count() >= 1; }, 60000));
    ASSERT_TRUE(f.threads->LoaderRunning());
    QWidget* vp = f.Viewport();
    Mouse(vp, QEvent::MouseButtonPress, f.CellCenter(0), Qt::LeftButton, Qt::LeftButton);
    Mouse(vp, QEvent::MouseMove, f.CellCenter(0) + QPoint(10, 10), Qt::NoButton, Qt::LeftButton);
    const QPoint outside = vp->mapFromGlobal(f.mainWindow->frameGeometry().bottomRight() + QPoint(150, 150));
    Mouse(vp, QEvent::MouseMove, outside, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(vp->cursor().shape(), Qt::ForbiddenCursor);
    Mouse(vp, QEvent::MouseButtonRelease, outside, Qt::LeftButton, Qt::NoButton);
    ASSERT_TRUE(f.WaitLoaderDone());
    EXPECT_EQ(f.model.Count(), 20) << "every path was admitted";
}

// Remove All while the loader is still admitting stops playback and empties the list at once.
// Remove while the extractors may be running drops just the selected entry. Removing an entry
// whose artwork file is in the temp folder deletes that file.
TEST(PlaylistView, RemoveWhileTheWorkersRunAndTheThumbnailGoesWithTheEntry) {
    const std::vector<std::string> clips = ThreeClips();
    ViewFixture f;
    QStringList paths;
    for (const std::string& clip : clips)
        paths << QString::fromStdString(clip);
    f.view->OpenPaths(paths);
    ASSERT_TRUE(WaitUntil([&] { return f.model.Count() >= 1; }, 60000));
    // Remove All while the loader still admits the others.
    f.view->Execute(kCmdRemoveAll);
    EXPECT_EQ(f.model.Count(), 0);
    // The first admitted clip was auto-played, so Remove All has a playback to stop.
    EXPECT_FALSE(f.stops.empty()) << "playback stops first";
    ASSERT_TRUE(f.WaitLoaderDone());

    f.view->OpenPaths(paths);
    ASSERT_TRUE(f.WaitLoaderDone());
    ASSERT_EQ(f.model.Count(), 3);
    // The extractors start after the loader: remove while they may be at work.
    f.view->SelectOnly(1);
    f.view->Execute(kCmdRemove);
    EXPECT_EQ(f.model.Count(), 2);
    // After index 1 is removed, the third clip moves up to index 1.
    EXPECT_EQ(f.model.At(1)->file, clips[2]);
    EXPECT_TRUE(WaitUntil([&] { return !f.threads->ExtractorsRunning() && !f.threads->LoaderRunning(); }, 60000));

    // An entry with an extracted thumbnail in the temporary folder.
    playlist::PlaylistItem item = *f.model.At(0);
    item.artwork = "thumb one.jpg";
    f.model.Update(0, item);
    // Creates the file under the artwork's name in the temp folder that the fixture gave the
    // document and the thumbnails.
    std::ofstream(f.temp.file("thumb one.jpg")) << "jpeg";
    f.view->SelectOnly(0);
    f.view->Execute(kCmdRemove);
    EXPECT_FALSE(std::filesystem::exists(f.temp.file("thumb one.jpg")));
    EXPECT_EQ(f.model.Count(), 1);
}

// VisibleRange is inclusive, so a range from first to last covers last - first + 1 cells. Among
// 10000 entries fewer than 40 are visible, and no more than those are painted, at the top and
// halfway down.
TEST(PlaylistView, PaintingTenThousandEntriesTouchesOnlyVisibleCells) {
    ViewFixture f;
    f.AddEntries(10000);
    CPlaylistView& view = *f.view;
    const auto visible = [&] {
        const auto [first, last] = view.VisibleRange();
        return last - first + 1;
    };
    // repaint() paints synchronously, so LastPaintedCells already reflects this paint.
    view.viewport()->repaint();
    EXPECT_GT(view.LastPaintedCells(), 0);
    EXPECT_LE(view.LastPaintedCells(), visible());
    EXPECT_LT(visible(), 40);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    view.viewport()->repaint();
    EXPECT_GT(view.LastPaintedCells(), 0);
    EXPECT_LE(view.LastPaintedCells(), visible());
    view.Execute(kCmdListView);
    view.viewport()->repaint();
    // With a 400-pixel viewport and 40-pixel rows, for example, the bound is 10 + 2 = 12: two rows
    // may show only in part, at the top and at the bottom.
    EXPECT_LE(view.LastPaintedCells(), view.viewport()->height() / kListRowHeight + 2);  // partial rows at both ends
}

// The mouse maps a left click on the play button to a play in the display view (1), a right click
// to a play inside the playlist (2), and a left click on the paused entry to a pause toggle.
// Double clicks, Shift+double click on empty space and middle clicks map to play, display view and
// full screen.
TEST(PlaylistView, MouseRulesPlayPauseAndFullScreen) {
    ViewFixture f;
    f.AddEntries(4);
    QWidget* vp = f.Viewport();
    // Moves the mouse 12 pixels in from the thumbnail's bottom-left corner so the cell becomes hot
    // before the click. Returns that point.
    const auto playButton = [&](int index) {
        const QRect cell = f.view->CellRect(index);
        const QRect thumb = f.view->Metrics().ThumbnailRect(cell);
        const QPoint at(thumb.left() + 12, thumb.bottom() - 12);
        Mouse(vp, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);  // the cell becomes hot
        EXPECT_EQ(f.view->HotIndex(), index);
        return at;
    };
    Click(vp, playButton(1));
    ASSERT_EQ(f.plays.size(), 1u);
    EXPECT_EQ(f.plays[0].index, 1);
    EXPECT_EQ(f.plays[0].where, 1) << "left: in the display view";
    Click(vp, playButton(1), Qt::RightButton);
    EXPECT_EQ(f.plays.size(), 1u) << "right on the playing entry: nothing";
    // The fixture's togglePause treats 3 as paused and flips it to 2.
    f.state = 3;
    Click(vp, playButton(1));
    EXPECT_EQ(f.toggles, 1) << "left on the paused entry resumes it";
    Click(vp, playButton(2), Qt::RightButton);
    ASSERT_EQ(f.plays.size(), 2u);
    EXPECT_EQ(f.plays[1].where, 2) << "right: inside the playlist";

    // Double clicks: another entry plays, the playing one shows the display view.
    Mouse(vp, QEvent::MouseButtonDblClick, f.view->CellRect(3).topLeft() + QPoint(30, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(f.plays.back().index, 3);
    // Entry 3 is now current, so a second double click shows the display view instead.
    Mouse(vp, QEvent::MouseButtonDblClick, f.view->CellRect(3).topLeft() + QPoint(30, 10), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(f.displayShown, 1);
    const QPoint empty(vp->width() - 5, vp->height() - 5);
    Mouse(vp, QEvent::MouseButtonDblClick, empty, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(f.displayShown, 2) << "empty space in layout 2: the display view";
    // Shift+double click on empty space and a middle click on a cell each execute Full Screen
    // through the execute hook.
    Mouse(vp, QEvent::MouseButtonDblClick, empty, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    Click(vp, f.CellCenter(0), Qt::MiddleButton);
    EXPECT_EQ(f.executed, (std::vector<int>{kCmdFullScreen, kCmdFullScreen}));
}

// The empty view shows a centred 96x96 Open Files button that opens the file dialog, and hides it
// once entries exist. Tooltips show the path cut to 80 characters. Context menus pick their
// default command by what lies under the point, and a keyboard menu is placed by the focused row.
TEST(PlaylistView, ContextMenuTooltipAndTheEmptyViewsButton) {
    ViewFixture f;
    QToolButton* button = f.view->OpenFilesButton();
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->size(), QSize(96, 96));
    // The centres may differ by at most 2 pixels in x plus y, which allows for rounding.
    EXPECT_LE((button->geometry().center() - f.Viewport()->rect().center()).manhattanLength(), 2) << "centred";
    int chosen = 0;
    PlaylistViewDialogs dialogs;
    dialogs.chooseFiles = [&](QWidget*, const QString&, int32_t*) {
        ++chosen;
        return QStringList();
    };
    f.view->SetDialogs(dialogs);
    button->click();
    EXPECT_EQ(chosen, 1);

    playlist::PlaylistItem item;
    // The path is 1 + 120 + 4 = 125 characters long, so the cut to the first 80 is exercised.
    item.file = "/" + std::string(120, 'x') + ".mp4";
    item.title = "long";
    f.model.Append(item);
    f.AddEntries(2);
    EXPECT_FALSE(button->isVisible());
    EXPECT_EQ(f.view->ToolTipAt(f.CellCenter(0)), QString::fromStdString(item.file.substr(0, 80)));
    EXPECT_TRUE(f.view->ToolTipAt(QPoint(2, 2)).isEmpty());

    QWidget* vp = f.Viewport();
    QContextMenuEvent onCell(QContextMenuEvent::Mouse, f.CellCenter(1), vp->mapToGlobal(f.CellCenter(1)));
    QApplication::sendEvent(vp, &onCell);
    const QPoint empty(vp->width() - 5, vp->height() - 5);
    QContextMenuEvent onEmpty(QContextMenuEvent::Mouse, empty, vp->mapToGlobal(empty));
    QApplication::sendEvent(vp, &onEmpty);
    f.view->SetFocusIndex(2);
    f.view->Execute(kCmdListView);
    // A keyboard context menu has no mouse position. The view places it 64 pixels into the focused
    // row, at the row's vertical centre.
    QContextMenuEvent fromKeys(QContextMenuEvent::Keyboard, QPoint(), vp->mapToGlobal(QPoint()));
    QApplication::sendEvent(vp, &fromKeys);
    ASSERT_EQ(f.popups.size(), 3u);
    EXPECT_EQ(f.popups[0], std::make_pair(QString("_Playlist_"), int(kCmdPlaySelected)));
    // Empty space gives the pane switch as the default command, since onePane is left false.
    EXPECT_EQ(f.popups[1].second, kCmdNextPane) << "the pane switch in layout 2";
    EXPECT_EQ(f.popups[2].second, kCmdPlaySelected);
    const QRect row = f.view->CellRect(2);
    EXPECT_EQ(f.popupPlaces[2], vp->mapToGlobal(QPoint(row.left() + 64, row.center().y())));
}

// While hosted, the window is reparented into the viewport and sized to the playing cell's
// thumbnail, or to a 40-pixel strip in the list. It follows scrolling and entry moves and is shown
// only while playing or paused. Release returns it to its old parent at full size.
TEST(PlaylistView, ThePlaybackWindowFollowsThePlayingCell) {
    ViewFixture f;
    f.AddEntries(30);
    QWidget home;
    home.resize(320, 240);
    // The window is owned by home, whose rectangle it fills again after release.
    auto* window = new QWidget(&home);
    f.current = 5;
    f.state = 2;
    f.view->HostPlayback(window, 5);
    EXPECT_TRUE(f.view->HostsPlayback());
    EXPECT_EQ(window->parentWidget(), f.Viewport());
    EXPECT_TRUE(window->isVisible());
    const auto thumb = [&](int index) { return f.view->Metrics().ThumbnailRect(f.view->CellRect(index)); };
    EXPECT_EQ(window->geometry(), thumb(5));

    f.view->verticalScrollBar()->setValue(60);
    EXPECT_EQ(window->geometry(), thumb(5)) << "follows scrolling";
    // Moving the entry in the model, with no call to the view, is enough for the window to follow
    // it to index 0.
    f.model.Move(5, 0);
    EXPECT_EQ(window->geometry(), thumb(0)) << "follows the entry";
    f.view->Execute(kCmdListView);
    const QRect row = f.view->CellRect(0);
    EXPECT_EQ(window->geometry(), QRect(row.left() + 4, row.top(), 40, kListRowHeight));

    // Mouse events on the hosted window keep the playing cell hot. A double click asks for the
    // move to the display view.
    Mouse(window, QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(f.view->HotIndex(), 0) << "the playing cell stays hot";
    Mouse(window, QEvent::MouseButtonDblClick, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(f.movedToDisplay, 1);

    // State 0 is the fixture's stopped state, so placing the window again hides it.
    f.state = 0;
    f.view->PlacePlayback();
    EXPECT_FALSE(window->isVisible()) << "only while an entry plays or is paused";
    f.view->ReleasePlayback();
    EXPECT_FALSE(f.view->HostsPlayback());
    EXPECT_EQ(window->parentWidget(), &home);
    EXPECT_EQ(window->geometry(), home.rect());
}

// Samples pixels from an offscreen grab and expects a fill for each cell state: plain, selected,
// hot, playing, and selected and paused, where selected wins. It also checks the selected outline,
// the empty thumbnail and its outline, the duration box, and a lit icon in the thumbnail's centre.
TEST(PlaylistView, CellsAreDrawnInTheColoursOfTheirState) {
    ViewFixture f;
    f.AddEntries(6);
    f.view->SelectOnly(1);
    // Select adds index 4 without clearing the SelectOnly(1) before it, so two cells are selected.
    f.view->Selection()->select(f.model.index(4), QItemSelectionModel::Select);
    f.marks->SetPlayMark(3, 1);
    f.marks->SetPlayMark(4, 2);
    Mouse(f.Viewport(), QEvent::MouseMove, f.CellCenter(2), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(f.view->HotIndex(), 2);
    const QImage image = f.Viewport()->grab().toImage();
    const auto fillOf = [&](int index) {
        const QRect cell = f.view->CellRect(index);
        // Samples 2 pixels in from the cell's bottom-left corner. The mask drops the alpha byte.
        return QColor(image.pixel(cell.left() + 2, cell.bottom() - 2)).rgb() & 0xFFFFFF;
    };
    struct Case {
        int index;
        QRgb fill;
        const char* what;
    };
    for (const Case& c : {Case{0, 0x202020, "plain: the background"}, {1, 0xE0E0E0, "selected"},
                          {2, 0xFFFFFF, "hot"}, {3, 0x606060, "playing"}, {4, 0xE0E0E0, "selected wins over paused"}})
        EXPECT_EQ(fillOf(c.index), c.fill) << c.what;
    const QRect cell = f.view->CellRect(1);
    EXPECT_EQ(QColor(image.pixel(cell.topLeft())).rgb() & 0xFFFFFF, 0xD4D4D4u) << "the selected cell's outline";
    const QRect thumb = f.view->Metrics().ThumbnailRect(f.view->CellRect(0));
    EXPECT_EQ(QColor(image.pixel(thumb.left() + 3, thumb.top() + 3)).rgb() & 0xFFFFFF, 0u) << "no picture: black";
    EXPECT_EQ(QColor(image.pixel(thumb.left() - 1, thumb.top() + 3)).rgb() & 0xFFFFFF, 0x404040u) << "its outline";
    EXPECT_EQ(QColor(image.pixel(thumb.right() - 2, thumb.bottom() - 2)).rgb() & 0xFFFFFF, 0xFCFCFCu)
        << "the duration box";
    // A 32x32 square around the thumbnail's centre. It counts as lit if more than 50 of its pixels
    // are not black.
    const QImage icon = image.copy(QRect(thumb.center() - QPoint(15, 15), QSize(32, 32)));
    int lit = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            lit += (icon.pixel(x, y) & 0xFFFFFF) != 0;
    EXPECT_GT(lit, 50) << "the kind icon in the middle";
}
