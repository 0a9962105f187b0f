/*
 * Serves the presets manager's list view straight from a PresetWorkList, which it reads but never
 * copies. Because every data call reads the list live, whoever changes it must call Reload for a
 * whole-list change or PresetEdited for one row. Column 0 shows the name with a 16x16 state image,
 * and column 1 shows the preset's summary. The heart goes on the row equal to the work list's
 * default position.
 */
#include "converter/formatdialogs/preset_table_model.h"

#include "converter/catalog/preset_labels.h"

#include <QPainter>
#include <QPainterPath>

namespace formatdialogs {

namespace {

constexpr int kStateImageSize = 16;

QPixmap EmptyImage() {
    // Each image starts fully transparent, so the blank image shows nothing but still takes up the
    // icon's room beside the name.
    QPixmap image(kStateImageSize, kStateImageSize);
    image.fill(Qt::transparent);
    return image;
}

}  // namespace

QPixmap BlankStateImage() { return EmptyImage(); }

QPixmap HeartStateImage() {
    QPixmap image = EmptyImage();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath heart;
    // The heart is drawn in 16x16 pixel coordinates. Its point is at (8, 14), and its two lobes
    // meet at (8, 5).
    heart.moveTo(8, 14);
    heart.cubicTo(1, 9, 0.5, 5.5, 2.5, 3.5);
    heart.cubicTo(4.5, 1.5, 7, 2.5, 8, 5);
    heart.cubicTo(9, 2.5, 11.5, 1.5, 13.5, 3.5);
    heart.cubicTo(15.5, 5.5, 15, 9, 8, 14);
    painter.setPen(QPen(QColor(150, 0, 0), 1));
    painter.setBrush(QColor(220, 20, 30));
    painter.drawPath(heart);
    return image;
}

PresetTableModel::PresetTableModel(PresetWorkList& list, QObject* parent)
    : QAbstractTableModel(parent), list_(list), blank_(BlankStateImage()), heart_(HeartStateImage()) {}

void PresetTableModel::Reload() {
    // An empty reset pair is enough because rows are read live from the work list. Views drop
    // their selection and current index on the reset.
    beginResetModel();
    endResetModel();
}

void PresetTableModel::PresetEdited(int row) {
    emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

int PresetTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : list_.Count(); }

int PresetTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant PresetTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_.Count()) return {};
    const catalog::FormatPreset& preset = *list_.At(index.row());
    // DefaultPosition is -1 without a heart, so then no row matches.
    const bool heart = index.row() == list_.DefaultPosition();
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == kNameColumn ? QString::fromUtf8(preset.settings.name.c_str())
                                             : QString::fromStdString(catalog::PresetSummary(preset));
    case Qt::DecorationRole:
        if (index.column() == kNameColumn) return heart ? heart_ : blank_;
        return {};
    case kHeartRole: return heart;
    default: return {};
    }
}

QVariant PresetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers get text; anything else returns an empty value.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return section == kNameColumn ? QStringLiteral("Name") : QStringLiteral("Settings");
}

}  // namespace formatdialogs
