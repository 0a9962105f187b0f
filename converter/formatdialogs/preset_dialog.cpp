/*
 * Builds the Preset Settings dialog over one preset: a name box above a StreamSettingsPanel filled
 * from that preset, with OK and Cancel. The preset is written only in accept, so Cancel leaves it
 * as it was. The dialog holds a reference, so the preset must outlive it.
 */
#include "converter/formatdialogs/preset_dialog.h"

#include "common/widgets/control_id.h"
#include "converter/catalog/preset_text.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/stream_settings_panel.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace formatdialogs {

PresetDialog::PresetDialog(catalog::FormatPreset& preset, QWidget* parent) : QDialog(parent), preset_(preset) {
    setWindowTitle(QStringLiteral("Preset Settings"));
    widgets::SetControlId(this, kPresetDialogId);
    name_ = new QLineEdit(this);
    widgets::SetControlId(name_, kIdPresetName);
    // A name holds at most 63 UTF-16 units, which is what QString counts.
    name_->setMaxLength(static_cast<int>(catalog::PresetText::kMaxUnits));
    // The stored name is UTF-8 and is converted for display.
    name_->setText(QString::fromUtf8(preset.settings.name.c_str()));
    // Cutting a longer paste may leave half a character at the end.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        // Setting the chopped text fires textChanged again; the repeat ends once the last unit is
        // no longer a high surrogate.
        if (!text.isEmpty() && text.back().isHighSurrogate()) name_->setText(text.chopped(1));
    });
    panel_ = new StreamSettingsPanel(this);
    panel_->FillFrom(preset);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Ok), kIdOk);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Cancel), kIdCancel);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name:"), this));
    nameRow->addWidget(name_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(panel_, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PresetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PresetDialog::reject);
}

void PresetDialog::accept() {
    // TakeData runs before WriteInto, and both run only on OK, so the preset changes nowhere but
    // here.
    panel_->TakeData();
    // The name box's text goes back to UTF-8 for storage.
    preset_.settings.name.Assign(name_->text().toStdString());
    panel_->WriteInto(preset_);
    QDialog::accept();
}

}  // namespace formatdialogs
