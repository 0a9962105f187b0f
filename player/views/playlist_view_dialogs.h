// The dialogs the playlist view's commands open, as hooks: the window fills
// them in, tests put fakes in their place. A hook left empty makes its command
// do nothing.
#pragma once

#include "common/playlist/playlist_item.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace player {

// The folder picker's answer: the folder, the chosen patterns (";"-separated)
// and whether subfolders are included.
struct FolderChoice {
    std::string folder;
    std::string patterns;
    bool recursive = false;
};

struct PlaylistViewDialogs {
    // Multiple selection; `title` "" for the dialog's own, `filterIndex` the
    // stored filter (read and written back) or null.
    std::function<QStringList(QWidget* parent, const QString& title, int32_t* filterIndex)> chooseFiles;
    std::function<std::optional<FolderChoice>(QWidget* parent, const QString& caption, const QString& prompt,
                                              const std::string& lastFolder, bool scanSubfolders)>
        chooseFolder;
    std::function<std::optional<std::string>(QWidget* parent)> openUrl;
    // The trimmed, non-empty lines.
    std::function<std::optional<std::vector<std::string>>(QWidget* parent)> addUrls;
    std::function<void(QWidget* parent, const playlist::PlaylistItem& item)> properties;
};

}  // namespace player
