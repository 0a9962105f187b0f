// "Format Settings" (dialog 503): the user picks a format and a preset and may
// change any setting; the preset list always shows which preset the settings
// equal, or Custom. OK stores the settings in the format's Custom preset and
// hands the chosen positions back to the main window.
#pragma once

#include "converter/catalog/format_catalog.h"
#include "converter/catalog/format_list.h"

#include <QDialog>

#include <vector>

class QComboBox;

namespace widgets {
class TabColumnsComboBox;
}

namespace formatdialogs {

class StreamSettingsPanel;

class FormatSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // The positions are those of the main window's lists, which follow the same rule.
    FormatSettingsDialog(catalog::FormatCatalog& catalog, int formatPosition, int presetPosition,
                         QWidget* parent = nullptr);

    int FormatPosition() const { return formatPosition_; }
    int PresetPosition() const { return presetPosition_; }
    catalog::MediaFormat* CurrentFormat() const { return format_; }
    catalog::FormatPreset* CurrentPreset() const { return preset_; }

    // The user's choice of another format or preset, as from the lists.
    void PickFormat(int position);
    void PickPreset(int position);

public slots:
    void accept() override;

private:
    void FillFormats();
    void SelectFormatPosition(int position);
    void SelectPresetPosition(int position);
    void Match();

    catalog::FormatCatalog& catalog_;
    std::vector<catalog::FormatListEntry> entries_;
    std::vector<catalog::FormatPreset*> presets_;  // the preset list's items
    catalog::MediaFormat* format_ = nullptr;
    catalog::FormatPreset* preset_ = nullptr;
    int formatPosition_ = -1;
    int presetPosition_ = -1;

    widgets::TabColumnsComboBox* formatList_ = nullptr;
    QComboBox* presetList_ = nullptr;
    StreamSettingsPanel* panel_ = nullptr;
};

}  // namespace formatdialogs
