// The playlist view's commands: opening and adding files, folders and URLs,
// removing and moving entries, playing, properties and the view's style.
#include "player/app/player_settings.h"
#include "player/frame/player_commands.h"
#include "player/playback/playback_controller.h"
#include "player/playlist/playlist_document.h"
#include "player/playlist/playlist_threads.h"
#include "player/views/playlist_view.h"

#include <QFileInfo>

#include <algorithm>

namespace player {
namespace {

// Handles reports false for any id missing from this list, even one that Execute and State have a
// case for, so a new view command must be added here as well.
const int kViewCommands[] = {kCmdOpenFiles,   kCmdOpenFolder, kCmdOpenUrl,  kCmdAddFiles,    kCmdAddFolder,
                             kCmdAddUrls,     kCmdRemove,     kCmdRemoveAll, kCmdSelectAll,  kCmdMoveUp,
                             kCmdMoveDown,    kCmdPlaySelected, kCmdProperties, kCmdGridView, kCmdListView,
                             kCmdShowTitle,   kCmdShowDuration, kCmdShowIcon};

// An empty path is never a folder; otherwise this is true only when the path names an existing
// directory, because QFileInfo::isDir is false for a path that does not exist.
bool IsFolder(const std::string& path) { return !path.empty() && QFileInfo(QString::fromStdString(path)).isDir(); }

}  // namespace

bool CPlaylistView::Handles(int id) const {
    return std::find(std::begin(kViewCommands), std::end(kViewCommands), id) != std::end(kViewCommands);
}

// Adding is disabled while the loader runs. The style and show toggles return a whole state whose
// first field follows the style: Show Title and Show Duration apply only to the grid, and Show
// Icon only to the list.
CommandState CPlaylistView::State(int id) const {
    CommandState state;
    const bool loading = LoaderRunning();
    const bool grid = Metrics().IsGrid();
    const int focus = FocusIndex();
    switch (id) {
    case kCmdAddFiles:
    case kCmdAddFolder:
    case kCmdAddUrls: state.enabled = !loading; break;
    case kCmdRemove: state.enabled = FirstSelected() >= 0 && !loading; break;
    case kCmdRemoveAll:
    case kCmdSelectAll: state.enabled = Count() > 0; break;
    case kCmdMoveUp: state.enabled = focus > 0; break;
    // Example with 5 entries: focus 4 is the last entry, so 4 < 4 fails and Move Down is disabled;
    // a focus of -1 (none) disables it too.
    case kCmdMoveDown: state.enabled = focus >= 0 && focus < Count() - 1; break;
    case kCmdPlaySelected:
        // A view given no isActive hook counts as active.
        state.enabled = FirstSelected() >= 0 && (!hooks_.isActive || hooks_.isActive());
        break;
    case kCmdProperties: state.enabled = FirstSelected() >= 0; break;
    case kCmdGridView: return {true, true, grid, {}};
    case kCmdListView: return {true, true, !grid, {}};
    case kCmdShowTitle: return {grid, true, ShowTitle(), {}};
    case kCmdShowDuration: return {grid, true, showDuration_, {}};
    case kCmdShowIcon: return {!grid, true, showIcon_, {}};
    default: break;
    }
    return state;
}

void CPlaylistView::Execute(int id) {
    switch (id) {
    case kCmdOpenFiles: OpenFiles(); break;
    case kCmdOpenFolder: OpenFolder(); break;
    case kCmdOpenUrl: OpenUrl(); break;
    case kCmdAddFiles: AddFiles(); break;
    case kCmdAddFolder: AddFolder(); break;
    case kCmdAddUrls: AddUrls(); break;
    case kCmdRemove: RemoveSelected(); break;
    case kCmdRemoveAll: RemoveAllEntries(); break;
    case kCmdSelectAll: SelectAll(); break;
    case kCmdMoveUp: MoveFocused(-1); break;
    case kCmdMoveDown: MoveFocused(1); break;
    case kCmdPlaySelected: PlaySelected(); break;
    case kCmdProperties: ShowProperties(); break;
    case kCmdGridView: SetStyle(kStyleGrid); break;
    case kCmdListView: SetStyle(kStyleList); break;
    // Show Title lives in the metrics, so toggling it resets them with the current style and
    // thumbnail size; duration and icon are plain flags that only need a repaint.
    case kCmdShowTitle: SetMetrics(Style(), Metrics().thumbnail, !ShowTitle()); break;
    case kCmdShowDuration:
        showDuration_ = !showDuration_;
        viewport()->update();
        break;
    case kCmdShowIcon:
        showIcon_ = !showIcon_;
        viewport()->update();
        break;
    default: break;
    }
}

void CPlaylistView::OpenFiles() {
    if (!dialogs_.chooseFiles)
        return;
    // The stored filter index is handed over so the dialog can start with it and write the user's
    // choice back into the settings.
    OpenPaths(dialogs_.chooseFiles(this, QString(), &settings_.filterIndex));
}

std::optional<FolderChoice> CPlaylistView::ChooseFolder(const QString& caption, const QString& prompt) {
    if (!dialogs_.chooseFolder)
        return std::nullopt;
    // The picker starts at the last folder with the stored subfolder setting; a cancelled pick, or
    // a folder that is not an existing directory, gives nullopt.
    std::optional<FolderChoice> choice =
        dialogs_.chooseFolder(this, caption, prompt, settings_.lastFolder, settings_.scanSubfolders != 0);
    if (!choice || !IsFolder(choice->folder))
        return std::nullopt;
    return choice;
}

void CPlaylistView::OpenFolder() {
    const std::optional<FolderChoice> choice =
        ChooseFolder(QStringLiteral("Open Folder"), QStringLiteral("Open Folder to Play"));
    // The folder replaces the playlist with auto-play, and the replacement counts as done only
    // when AddFolder adds at least one entry; unlike AddFolder, the choice is not stored in the
    // settings.
    if (choice)
        ReplaceWith([&] { return document_.AddFolder(choice->folder, choice->patterns, choice->recursive) > 0; }, true);
}

void CPlaylistView::OpenUrl() {
    if (!dialogs_.openUrl)
        return;
    const std::optional<std::string> url = dialogs_.openUrl(this);
    if (!url || url->empty())
        return;
    // A URL replaces the playlist without auto-play.
    ReplaceWith([&] { return document_.AddPath(*url) > 0; }, false);
}

void CPlaylistView::AddFiles() {
    if (!dialogs_.chooseFiles)
        return;
    const QStringList paths = dialogs_.chooseFiles(this, QStringLiteral("Add Files"), nullptr);
    if (paths.isEmpty())
        return;
    // Each path is added on its own, and AddPath's result is ignored, so one path that adds
    // nothing does not stop the others.
    AddToPlaylist([&] {
        for (const QString& path : paths)
            document_.AddPath(path.toStdString());
    });
}

void CPlaylistView::AddFolder() {
    const std::optional<FolderChoice> choice =
        ChooseFolder(QStringLiteral("Add Folder"), QStringLiteral("Add Folder to Playlist"));
    if (!choice)
        return;
    // The choice becomes the picker's starting folder and subfolder setting next time, stored
    // before anything is added.
    settings_.lastFolder = choice->folder;
    settings_.scanSubfolders = choice->recursive;
    AddToPlaylist([&] { document_.AddFolder(choice->folder, choice->patterns, choice->recursive); });
}

void CPlaylistView::AddUrls() {
    if (!dialogs_.addUrls)
        return;
    const std::optional<std::vector<std::string>> urls = dialogs_.addUrls(this);
    if (!urls || urls->empty())
        return;
    AddToPlaylist([&] {
        for (const std::string& url : *urls)
            document_.AddPath(url);
    });
}

void CPlaylistView::RemoveSelected() { RemoveEntries(SelectedIndexes()); }

// The indexes must be sorted ascending. The auto-play target is cleared before any index shifts.
// Example: removing {1, 3} from 5 entries removes 3 first and then 1; removing 1 first would move
// the old entry 3 to index 2.
void CPlaylistView::RemoveEntries(const std::vector<int>& ascending) {
    if (ascending.empty())
        return;
    threads_.StopWorkers();
    document_.SetAutoPlayTarget(-1);
    // From the end, so the indexes still ahead stay valid.
    for (auto it = ascending.rbegin(); it != ascending.rend(); ++it)
        RemoveEntry(*it);
    document_.StartLoader();
}

// Playback stops before the entries go, whatever entry plays, and the loader is then restarted.
void CPlaylistView::RemoveAllEntries() {
    if (playback_.stop)
        playback_.stop(playback::kStoppedByProgram);
    document_.RemoveAll();
    document_.StartLoader();
}

void CPlaylistView::MoveFocused(int delta) {
    const int focus = FocusIndex();
    const int to = focus + delta;
    // Nothing changes when there is no focus, when the target falls outside the list (focus 0 with
    // delta -1 gives -1), or when the model refuses the move.
    if (focus < 0 || to < 0 || to >= Count() || !model_.Move(focus, to))
        return;
    SelectOnly(to);
    SetFocusIndex(to);
    EnsureVisible(to);
}

void CPlaylistView::PlaySelected() {
    const int first = FirstSelected();
    // Only the first selected entry plays, in the display view, even when several are selected.
    if (first >= 0 && playback_.playEntry)
        playback_.playEntry(first, playback::kWhereDisplayView);
}

void CPlaylistView::ShowProperties() {
    const playlist::PlaylistItem* item = model_.At(FirstSelected());
    if (item && dialogs_.properties)
        dialogs_.properties(this, *item);
}

void CPlaylistView::SetStyle(int style) {
    // Choosing the current style does nothing, so the metrics are not reset needlessly.
    if (style != Style())
        SetMetrics(style, Metrics().thumbnail, ShowTitle());
}

}  // namespace player
