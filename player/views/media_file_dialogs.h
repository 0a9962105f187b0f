// The file and folder dialogs of the playlist's Open and Add commands.
#pragma once

#include "player/views/playlist_view_dialogs.h"

#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace player {

// The filters of "Open Files" and "Add Files", in order.
inline constexpr char kMediaFileFilter[] =
    "All Files (*.*)|*.*|FLV Videos (*.flv)|*.flv|MP4 Videos (*.mp4)|*.mp4|WEBM Videos (*.webm)|*.webm|"
    "Playlist Files (*.m3u;*.pls)|*.m3u;*.pls||";

// The folder picker's pattern choices: the three video kinds together, then every file.
inline constexpr char kMediaFolderChoices[] = "*.flv;*.mp4;*.webm|*.*";

// Sets a dialog up for choosing media files: several existing files, the
// media filters with the one at `filterIndex` (1-based, 0: the first)
// selected, and `title` unless it is empty.
void SetUpMediaFileDialog(QFileDialog& dialog, const QString& title, int32_t filterIndex);

// Asks for media files; none when cancelled. With `filterIndex` the dialog
// starts on that filter and stores the chosen one back on OK.
QStringList ChooseMediaFiles(QWidget* parent, const QString& title, int32_t* filterIndex);

// Asks for a folder with the folder picker, starting at `lastFolder` with the
// subfolder choice given; none when cancelled or when no folder was chosen.
std::optional<FolderChoice> ChooseMediaFolder(QWidget* parent, const QString& caption, const QString& prompt,
                                              const std::string& lastFolder, bool scanSubfolders);

}  // namespace player
