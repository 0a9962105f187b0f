// "Preset Settings" (dialog 505): the name and the settings of one preset. On
// OK the preset takes them; on Cancel it is left as it was.
#pragma once

#include "converter/catalog/format_preset.h"

#include <QDialog>

class QLineEdit;

namespace formatdialogs {

class StreamSettingsPanel;

class PresetDialog : public QDialog {
    Q_OBJECT
public:
    explicit PresetDialog(catalog::FormatPreset& preset, QWidget* parent = nullptr);

    QLineEdit* NameBox() const { return name_; }
    StreamSettingsPanel* Panel() const { return panel_; }

public slots:
    void accept() override;

private:
    catalog::FormatPreset& preset_;
    QLineEdit* name_ = nullptr;
    StreamSettingsPanel* panel_ = nullptr;
};

}  // namespace formatdialogs
