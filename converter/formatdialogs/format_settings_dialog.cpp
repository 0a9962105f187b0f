/*
 * Lets the user choose a format and a preset from the catalog and edit its stream settings.
 * entries_ and presets_ hold one element per combo item in the same order, so a combo index also
 * indexes them. The constructor must fill the formats, then select a format (which rebuilds the
 * presets), then select a preset. Edits in the panel are matched back to a listed preset, and OK
 * writes the panel into the format's custom preset if there is one, otherwise into the selected
 * preset.
 */
#include "converter/formatdialogs/format_settings_dialog.h"

#include "common/widgets/control_id.h"
#include "common/widgets/tab_columns_combo.h"
#include "converter/formatdialogs/dialog_ids.h"
#include "converter/formatdialogs/format_list_delegate.h"
#include "converter/formatdialogs/stream_settings_panel.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace formatdialogs {

namespace {

// For example, position 5 with count 3 gives 0. With count 0 the result is still 0, which
// SelectPresetPosition then ignores because no preset exists.
int InRangeOrZero(int position, int count) { return position < 0 || position >= count ? 0 : position; }

}  // namespace

FormatSettingsDialog::FormatSettingsDialog(catalog::FormatCatalog& catalog, int formatPosition,
                                           int presetPosition, QWidget* parent)
    : QDialog(parent), catalog_(catalog) {
    setWindowTitle(QStringLiteral("Format Settings"));
    widgets::SetControlId(this, kFormatSettingsDialogId);
    formatList_ = new widgets::TabColumnsComboBox(18, this);
    formatList_->setItemDelegate(new FormatListDelegate(formatList_));
    widgets::SetControlId(formatList_, kIdFormatList);
    presetList_ = new QComboBox(this);
    presetList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    presetList_->setMinimumContentsLength(24);
    widgets::SetControlId(presetList_, kIdPresetList);
    panel_ = new StreamSettingsPanel(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Ok), kIdOk);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Cancel), kIdCancel);

    auto* choice = new QGridLayout;
    choice->addWidget(new QLabel(QStringLiteral("Format:"), this), 0, 0);
    choice->addWidget(formatList_, 0, 1);
    choice->addWidget(new QLabel(QStringLiteral("Preset:"), this), 0, 2);
    choice->addWidget(presetList_, 0, 3);
    choice->setColumnStretch(1, 2);
    choice->setColumnStretch(3, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choice);
    layout->addWidget(panel_, 1);
    layout->addWidget(buttons);

    // activated fires only for user choices. The programmatic setCurrentIndex calls below are also
    // wrapped in QSignalBlocker.
    connect(formatList_, &QComboBox::activated, this, &FormatSettingsDialog::PickFormat);
    connect(presetList_, &QComboBox::activated, this, &FormatSettingsDialog::PickPreset);
    // Every panel edit may move the preset combo to a preset whose settings now match.
    connect(panel_, &StreamSettingsPanel::changed, this, &FormatSettingsDialog::Match);
    connect(buttons, &QDialogButtonBox::accepted, this, &FormatSettingsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FormatSettingsDialog::reject);

    FillFormats();
    SelectFormatPosition(InRangeOrZero(formatPosition, static_cast<int>(entries_.size())));
    SelectPresetPosition(InRangeOrZero(presetPosition, static_cast<int>(presets_.size())));
}

void FormatSettingsDialog::FillFormats() {
    const QSignalBlocker quiet(formatList_);
    formatList_->clear();
    // Each entry, heading or format, adds exactly one combo item, which keeps entries_ aligned
    // with the combo rows.
    entries_ = catalog::ListShownFormats(catalog_);
    for (const catalog::FormatListEntry& entry : entries_)
        formatList_->AddEntry(QString::fromStdString(catalog::FormatListText(entry)), QVariant(), entry.IsHeading());
}

void FormatSettingsDialog::SelectFormatPosition(int position) {
    // SkipHeadings may return a negative position. That leaves format_ null, and the preset list
    // and panel are disabled and cleared.
    position = catalog::SkipHeadings(entries_, position);
    {
        const QSignalBlocker quiet(formatList_);
        formatList_->setCurrentIndex(position);
    }
    formatPosition_ = position;
    format_ = position >= 0 ? entries_[static_cast<std::size_t>(position)].format : nullptr;
    presetList_->setEnabled(format_ != nullptr);
    panel_->setEnabled(format_ != nullptr);

    // The blocker lasts to the end of the function, so rebuilding the preset combo emits no
    // signals.
    const QSignalBlocker quiet(presetList_);
    presetList_->clear();
    presets_.clear();
    // The preset state is reset so that no pointer into the previous format's presets survives.
    preset_ = nullptr;
    presetPosition_ = -1;
    if (!format_) {
        panel_->Clear();
        return;
    }
    for (const catalog::PresetPtr& preset : format_->presets) {
        presetList_->addItem(QString::fromUtf8(preset->settings.name.c_str()));
        presets_.push_back(preset.get());
    }
    // customPosition is written into the shared catalog format. It is -1 without a custom preset,
    // and otherwise equals the number of regular presets. For example, 4 presets put the custom
    // one at 4.
    format_->customPosition = -1;
    if (format_->customPreset) {
        format_->customPosition = static_cast<int32_t>(presets_.size());
        presetList_->addItem(QString::fromUtf8(format_->customPreset->settings.name.c_str()));
        presets_.push_back(format_->customPreset.get());
    }
}

void FormatSettingsDialog::SelectPresetPosition(int position) {
    // An out-of-range position changes nothing, so preset_ stays null right after
    // SelectFormatPosition.
    if (position < 0 || position >= static_cast<int>(presets_.size())) return;
    {
        const QSignalBlocker quiet(presetList_);
        presetList_->setCurrentIndex(position);
    }
    presetPosition_ = position;
    preset_ = presets_[static_cast<std::size_t>(position)];
    panel_->FillFrom(*preset_);
}

// The remembered preset is used when it is listed. Otherwise the default is used, falling back to
// 0 when out of range. For example, remembered -1 and default 7 with 3 presets selects 0.
void FormatSettingsDialog::PickFormat(int position) {
    SelectFormatPosition(position);
    if (!format_) return;
    const int remembered = format_->rememberedPreset;
    const bool listed = remembered >= 0 && remembered < static_cast<int>(presets_.size());
    SelectPresetPosition(listed ? remembered : InRangeOrZero(format_->defaultPreset, static_cast<int>(presets_.size())));
}

void FormatSettingsDialog::PickPreset(int position) { SelectPresetPosition(position); }

// Only the combo and the preset pointer follow a match. The panel is not refilled, because it is
// the source of the settings. With no match, the previous selection stays.
void FormatSettingsDialog::Match() {
    if (!format_) return;
    const int position = MatchingPosition(panel_->Settings(), *format_);
    if (position < 0) return;
    const QSignalBlocker quiet(presetList_);
    presetList_->setCurrentIndex(position);
    presetPosition_ = position;
    preset_ = presets_[static_cast<std::size_t>(position)];
}

void FormatSettingsDialog::accept() {
    if (format_) {
        panel_->TakeData();
        // The custom preset takes the edits whenever the format has one. If there is no target,
        // nothing is written, but the catalog is still marked changed.
        catalog::FormatPreset* target = format_->customPreset ? format_->customPreset.get() : preset_;
        if (target) panel_->WriteInto(*target);
        catalog_.changed = 1;
    }
    // The dialog is accepted even when no format is selected.
    QDialog::accept();
}

}  // namespace formatdialogs
