/*
 * Carries out the playlist's file commands for the frame. Handles claims load, save, the two
 * recent lists and their clear commands; State enables them from the document's entry count and
 * the lists' sizes; Execute sends each id to a private method. Every dialog and message goes
 * through the PlaylistFileHooks given at construction, so a missing hook makes its command do
 * nothing, or for openDocument counts as a failure. InteractivePlaylistFileHooks fills the hooks
 * with file dialogs and message boxes, and AttachRecentMenus ties the frame's recent menus to the
 * settings' lists, routing their commands back through the frame.
 */
#include "player/views/playlist_file_commands.h"

#include "common/widgets/file_dialog_filters.h"
#include "player/app/player_settings.h"
#include "common/widgets/control_id.h"
#include "player/app/recent_menu.h"
#include "player/frame/main_frame.h"
#include "player/playlist/playlist_document.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>

#include <filesystem>
#include <memory>
#include <tuple>

namespace player {
namespace {

// The menu's items between `first` and `last` follow `list` from now on; the
// entries after the placeholder (which the menu's owner handles) give their
// command to `execute`.
void KeepRecentMenu(QMenu& menu, app::RecentList& list, int first, int last, std::function<void(int)> execute) {
    // The RecentMenu is held by the aboutToShow lambda through a shared_ptr, so it lives as long
    // as that connection, which Qt drops with the menu.
    auto recent = std::make_shared<RecentMenu>(list, first, last);
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [recent, menu = &menu] { recent->UpdateMenu(menu); });
    QObject::connect(&menu, &QMenu::triggered, &menu, [first, last, execute = std::move(execute)](QAction* action) {
        const int id = widgets::CommandIdOf(action);
        // Strictly above `first`: the placeholder's own id is left to the menu's owner, and ids of
        // other items in the same menu are ignored, so no command runs twice.
        if (id > first && id <= last)
            execute(id);
    });
}

// The menu's items of a recent list are laid out when their menu is about to
// show; here they are only enabled for the entries there are.
CommandState RecentItemState(const app::RecentList& list, int index) {
    CommandState state;
    // The index is 0-based: with 3 entries, the items at indices 0 to 2 are enabled and 3 onward
    // are disabled.
    state.enabled = index < list.Size();
    return state;
}

void ClearList(app::RecentList& list) {
    // Always takes the front entry; the loop ends only because each Remove shrinks Size.
    while (list.Size() > 0)
        list.Remove(0);
}

void RemoveFromList(app::RecentList& list, const std::string& entry) {
    const std::vector<std::string>& entries = list.Entries();
    // Only the first matching entry is removed, and the return comes right after Remove, so
    // `entries` is never read once the list has changed.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == entry)
            return list.Remove(static_cast<int>(i));
}

// The filter index is 1-based: 2 is the PLS filter of kSavePlaylistFilter, and any other value, 1
// or out of range, gives ".m3u".
const char* SaveExtension(int filterIndex) { return filterIndex == 2 ? ".pls" : ".m3u"; }

std::optional<std::string> ChoosePlaylistToLoad(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Load Playlist"));
    dialog.setObjectName(QStringLiteral("loadPlaylistDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    widgets::SetNameFilters(dialog, kLoadPlaylistFilter, 1);
    // A cancelled dialog or an empty selection gives no path; otherwise only the first selected
    // file is used.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front().toStdString();
}

// The dialog adds the chosen filter's extension itself where it can, so that
// it asks about replacing the file that will really be written.
std::optional<SaveChoice> ChoosePlaylistToSave(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Save Playlist"));
    dialog.setObjectName(QStringLiteral("savePlaylistDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    widgets::SetNameFilters(dialog, kSavePlaylistFilter, 1);
    auto followFilter = [&dialog] {
        // setDefaultSuffix wants the suffix without its dot, hence mid(1): ".pls" becomes "pls".
        dialog.setDefaultSuffix(QString::fromLatin1(SaveExtension(widgets::SelectedFilterIndex(dialog))).mid(1));
    };
    // Run once for the starting filter, then again on each filterSelected, so the suffix tracks
    // the filter the person picks.
    followFilter();
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, followFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The filter index is read after exec, so it is the one chosen when the dialog was accepted.
    return SaveChoice{dialog.selectedFiles().front().toStdString(), widgets::SelectedFilterIndex(dialog)};
}

}  // namespace

std::string PlaylistSavePath(const SaveChoice& choice) {
    // A name that already has any extension is kept: "my.list" stays as it is, while "list" with
    // filter 2 becomes "list.pls".
    if (!std::filesystem::path(choice.path).extension().empty())
        return choice.path;
    return choice.path + SaveExtension(choice.filterIndex);
}

PlaylistFileHooks InteractivePlaylistFileHooks(QWidget* parent) {
    PlaylistFileHooks hooks;
    // openDocument is not set here, so until someone sets it every recent file counts as
    // unopenable.
    hooks.chooseLoad = [parent] { return ChoosePlaylistToLoad(parent); };
    hooks.chooseSave = [parent] { return ChoosePlaylistToSave(parent); };
    hooks.confirmReplace = [parent](const std::string& path) {
        // The question names only the file name; the warning below shows the whole path.
        const QString name = QString::fromStdString(std::filesystem::path(path).filename().string());
        return QMessageBox::question(parent, QStringLiteral("Save Playlist"),
                                     QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(name)) ==
               QMessageBox::Yes;
    };
    hooks.saveFailed = [parent](const std::string& path) {
        QMessageBox::warning(parent, QStringLiteral("Save Playlist"),
                             QStringLiteral("The playlist could not be saved as %1.").arg(QString::fromStdString(path)));
    };
    return hooks;
}

PlaylistFileCommands::PlaylistFileCommands(playlist::PlaylistDocument& document, PlayerSettings& settings,
                                           PlaylistFileHooks hooks)
    : document_(document), settings_(settings), hooks_(std::move(hooks)) {}

bool PlaylistFileCommands::Handles(int id) const {
    // Each id from a clear command up to its list's last item is claimed, which covers both the
    // clear command and the recent items.
    return id == kCmdLoadPlaylist || id == kCmdSavePlaylist ||
           (id >= kCmdClearRecentPlaylists && id <= kCmdRecentPlaylistLast) ||
           (id >= kCmdClearRecentFiles && id <= kCmdRecentFileLast);
}

CommandState PlaylistFileCommands::State(int id) const {
    // Load, and any handled id not matched below, returns a default-constructed CommandState.
    CommandState state;
    if (id == kCmdSavePlaylist)
        state.enabled = document_.Model().Count() > 0;
    else if (id == kCmdClearRecentPlaylists)
        state.enabled = settings_.recentPlaylists.Size() > 0;
    else if (id == kCmdClearRecentFiles)
        state.enabled = settings_.recentFiles.Size() > 0;
    else if (id >= kCmdRecentPlaylistFirst && id <= kCmdRecentPlaylistLast)
        state = RecentItemState(settings_.recentPlaylists, id - kCmdRecentPlaylistFirst);
    else if (id >= kCmdRecentFileFirst && id <= kCmdRecentFileLast)
        state = RecentItemState(settings_.recentFiles, id - kCmdRecentFileFirst);
    return state;
}

void PlaylistFileCommands::Execute(int id) {
    // Ids not matched below are ignored.
    if (id == kCmdLoadPlaylist)
        Load();
    else if (id == kCmdSavePlaylist)
        Save();
    else if (id == kCmdClearRecentPlaylists)
        ClearList(settings_.recentPlaylists);
    else if (id == kCmdClearRecentFiles)
        ClearList(settings_.recentFiles);
    else if (id >= kCmdRecentPlaylistFirst && id <= kCmdRecentPlaylistLast)
        OpenRecentPlaylist(id - kCmdRecentPlaylistFirst);
    else if (id >= kCmdRecentFileFirst && id <= kCmdRecentFileLast)
        OpenRecentFile(id - kCmdRecentFileFirst);
}

void PlaylistFileCommands::Load() {
    if (!hooks_.chooseLoad)
        return;
    if (const std::optional<std::string> path = hooks_.chooseLoad())
        document_.LoadPlaylist(*path, true, true);
}

void PlaylistFileCommands::Save() {
    // Repeats State's check, because Execute can be called without consulting State first.
    if (!hooks_.chooseSave || document_.Model().Count() == 0)
        return;
    const std::optional<SaveChoice> choice = hooks_.chooseSave();
    // An empty path is treated like a cancel.
    if (!choice || choice->path.empty())
        return;
    const std::string path = PlaylistSavePath(*choice);
    std::error_code error;
    // The dialog has only asked about choice->path, so a confirmation is needed only when the
    // extension rule changed the path, e.g. "list" becoming an existing "list.m3u". If exists
    // fails it yields false and the save goes ahead; a missing confirmReplace hook counts as a
    // refusal.
    if (path != choice->path && std::filesystem::exists(path, error) &&
        !(hooks_.confirmReplace && hooks_.confirmReplace(path)))
        return;
    // The person asked for this file: a playlist that did not get there is
    // worth a word (a full disk, a folder without rights, a kind of file
    // that is no playlist).
    if (document_.SavePlaylist(path, true) < 0 && hooks_.saveFailed)
        hooks_.saveFailed(path);
}

// The path is copied: loading may reorder the list, and one that gives
// nothing leaves it.
void PlaylistFileCommands::OpenRecentPlaylist(int index) {
    // An item id past the list's current end does nothing.
    if (index >= settings_.recentPlaylists.Size())
        return;
    const std::string path = settings_.recentPlaylists.Entries()[static_cast<size_t>(index)];
    if (document_.LoadPlaylist(path, true, true) == 0)
        RemoveFromList(settings_.recentPlaylists, path);
}

void PlaylistFileCommands::OpenRecentFile(int index) {
    if (index >= settings_.recentFiles.Size())
        return;
    const std::string path = settings_.recentFiles.Entries()[static_cast<size_t>(index)];
    // With no openDocument hook, the entry is removed just as if the open had failed.
    if (!hooks_.openDocument || !hooks_.openDocument(path))
        RemoveFromList(settings_.recentFiles, path);
}

void AttachRecentMenus(CMainFrame& frame, PlayerSettings& settings) {
    const std::tuple<app::RecentList*, int, int> lists[] = {
        {&settings.recentFiles, kCmdRecentFileFirst, kCmdRecentFileLast},
        {&settings.recentPlaylists, kCmdRecentPlaylistFirst, kCmdRecentPlaylistLast}};
    for (const auto& [list, first, last] : lists) {
        // The placeholder action at `first` locates the menu; if there is no such action, or its
        // parent is not a QMenu, that list is left unattached. The command lambda keeps a
        // reference to frame, so frame must outlive the menu's connections.
        QAction* placeholder = frame.Action(first);
        // The frame refreshes its items when the menu is about to show; the
        // entries are laid out after that.
        if (auto* menu = placeholder ? qobject_cast<QMenu*>(placeholder->parent()) : nullptr)
            KeepRecentMenu(*menu, *list, first, last, [&frame](int id) { frame.ExecuteCommand(id); });
    }
}

}  // namespace player
