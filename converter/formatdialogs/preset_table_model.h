// The presets manager's list (1008) as a table over a PresetWorkList: the name
// with its state image (blank, or the heart on the default preset) and the
// preset's summary.
#pragma once

#include "converter/formatdialogs/preset_work_list.h"

#include <QAbstractTableModel>
#include <QPixmap>

namespace formatdialogs {

// The two 16x16 state images: blank and the red heart.
QPixmap BlankStateImage();
QPixmap HeartStateImage();

class PresetTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kNameColumn, kSettingsColumn, kColumnCount };
    // Whether an item carries the heart.
    static constexpr int kHeartRole = Qt::UserRole + 1;

    explicit PresetTableModel(PresetWorkList& list, QObject* parent = nullptr);

    // After the work list changed as a whole.
    void Reload();
    // After one preset's name or settings changed.
    void PresetEdited(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    PresetWorkList& list_;
    QPixmap blank_, heart_;
};

}  // namespace formatdialogs
