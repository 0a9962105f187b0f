// Dialog 530: the properties of one playlist entry, its path and what the
// prober tells about it.
#pragma once

#include "common/tools/media_info.h"
#include "common/playlist/playlist_item.h"

#include <QDialog>

#include <cstdint>
#include <thread>

class QLineEdit;
class QTreeWidget;

namespace player {

inline constexpr int kEntryPropertiesDialogId = 530;
inline constexpr int kIdEntryPath = 1041;
inline constexpr int kIdEntryInfo = 1033;
inline constexpr int kEntryInfoLabelWidth = 100;

class CEntryPropertiesDialog : public QDialog {
    Q_OBJECT
public:
    // Shows `info` when given. Without, the entry's media information is read
    // in the background (an address may take its time to answer, and the
    // window stays usable meanwhile) and shown once read; the list stays
    // empty when it cannot be read.
    CEntryPropertiesDialog(const playlist::PlaylistItem& item, const tools::MediaInfo* info, QWidget* parent = nullptr);
    // Stops a reading still running.
    ~CEntryPropertiesDialog() override;

    QTreeWidget* InfoList() const { return info_; }
    bool Reading() const { return reading_; }

signals:
    void infoRead(bool read);

private:
    void StartReading();
    void ShowInfo(const tools::MediaInfo* info);

    playlist::PlaylistItem item_;
    QLineEdit* path_;
    QTreeWidget* info_;
    std::thread reader_;
    int32_t cancel_ = 0;
    bool reading_ = false;
};

// Shows the dialog for one entry, reading its media information first.
void RunEntryPropertiesDialog(QWidget* parent, const playlist::PlaylistItem& item);

}  // namespace player
