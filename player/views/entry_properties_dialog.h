// Dialog 530: the properties of one playlist entry, its path and what the
// prober tells about it.
#pragma once

#include "player/playlist/playlist_item.h"

#include <QDialog>

class QLineEdit;
class QTreeWidget;

namespace tools {
struct MediaInfo;
}

namespace player {

inline constexpr int kEntryPropertiesDialogId = 530;
inline constexpr int kIdEntryPath = 1041;
inline constexpr int kIdEntryInfo = 1033;
inline constexpr int kEntryInfoLabelWidth = 100;

class CEntryPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // `info` is the entry's media information, or null when it could not be
    // read (the list then stays empty).
    CEntryPropertiesDialog(const playlist::PlaylistItem& item, const tools::MediaInfo* info, QWidget* parent = nullptr);

    QTreeWidget* InfoList() const { return info_; }

private:
    QLineEdit* path_;
    QTreeWidget* info_;
};

// Reads the entry's media information with the prober (with a busy cursor)
// and shows the dialog.
void RunEntryPropertiesDialog(QWidget* parent, const playlist::PlaylistItem& item);

}  // namespace player
