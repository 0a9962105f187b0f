// The format list (1073) and the preset list (1008) of the main window, bound
// to the catalogue: group headings and visible formats, the heading-skipping
// selection, the presets of the current format with "Custom", the preset
// remembered per format, and the use count of the current preset.
#pragma once

#include "converter/catalog/format_catalog.h"
#include "converter/catalog/format_list.h"
#include "converter/catalog/format_preset.h"

#include <QObject>

#include <vector>

namespace widgets {
class TabColumnsComboBox;
}

namespace converter {

class FormatChooser : public QObject {
    Q_OBJECT
public:
    FormatChooser(catalog::FormatCatalog& catalog, widgets::TabColumnsComboBox& formats,
                  widgets::TabColumnsComboBox& presets, QObject* parent = nullptr);
    ~FormatChooser() override;

    // Fills the format list and selects the stored positions, each replaced by 0
    // when it is out of range.
    void Init(int formatPosition, int presetPosition);
    // After the formats manager: refills and keeps the current format and preset
    // while they are listed, else the positions when in range.
    void Refill();

    // Selects the first entry from `position` on that is not a heading (or the
    // last entry), makes its format current and refills the preset list.
    void SelectFormatPosition(int position);
    void SelectPresetPosition(int position);

    // The user's changes of the two lists.
    void UserSelectedFormat(int position);
    void UserSelectedPreset(int position);

    int FormatPosition() const { return formatPosition_; }
    int PresetPosition() const { return presetPosition_; }
    catalog::MediaFormat* CurrentFormat() const { return currentFormat_; }
    catalog::PresetPtr CurrentPreset() const { return currentPreset_.get(); }
    bool HasFormat() const { return currentFormat_ != nullptr; }
    int EntryCount() const { return static_cast<int>(entries_.size()); }
    bool IsHeading(int position) const;
    // The list position of a format, or -1 when it is not listed.
    int PositionOfFormat(const catalog::MediaFormat* format) const;

signals:
    void formatChanged();

private:
    void FillFormats();
    void FillPresets();

    catalog::FormatCatalog& catalog_;
    widgets::TabColumnsComboBox& formats_;
    widgets::TabColumnsComboBox& presets_;
    std::vector<catalog::FormatListEntry> entries_;
    std::vector<catalog::PresetPtr> presetEntries_;
    catalog::MediaFormat* currentFormat_ = nullptr;
    catalog::PresetUse currentPreset_;
    int formatPosition_ = 1;
    int presetPosition_ = -1;
};

}  // namespace converter
