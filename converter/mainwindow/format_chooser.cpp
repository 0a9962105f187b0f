/*
 * Keeps the format and preset combo boxes in step with the catalogue. FillFormats lists the
 * entries, SelectFormatPosition picks a non-heading entry, makes its format current and refills
 * the presets through FillPresets, and SelectPresetPosition takes a use of the chosen preset.
 * Changes made in code run under QSignalBlocker, so only the user's activations reach
 * UserSelectedFormat and UserSelectedPreset. Init, Refill and the user handlers all go through the
 * Select methods, which keeps the positions, currentFormat_ and presetEntries_ aligned with the
 * combo rows.
 */
#include "converter/mainwindow/format_chooser.h"

#include "common/widgets/tab_columns_combo.h"
#include "converter/catalog/preset_labels.h"

namespace converter {

namespace {

// Any position outside [0, count) becomes 0. For example, (5, 3) gives 0, (-1, 3) gives 0 and (2,
// 3) gives 2.
int InRangeOrZero(int position, int count) { return position < 0 || position >= count ? 0 : position; }

}  // namespace

FormatChooser::FormatChooser(catalog::FormatCatalog& catalog, widgets::TabColumnsComboBox& formats,
                             widgets::TabColumnsComboBox& presets, QObject* parent)
    : QObject(parent), catalog_(catalog), formats_(formats), presets_(presets) {
    connect(&formats_, &QComboBox::activated, this, &FormatChooser::UserSelectedFormat);
    connect(&presets_, &QComboBox::activated, this, &FormatChooser::UserSelectedPreset);
}

FormatChooser::~FormatChooser() = default;

bool FormatChooser::IsHeading(int position) const {
    return position >= 0 && position < EntryCount() && entries_[position].IsHeading();
}

int FormatChooser::PositionOfFormat(const catalog::MediaFormat* format) const {
    // A null format never matches, so null yields -1 even when some entries have no format.
    for (int i = 0; i < EntryCount(); ++i)
        if (format && entries_[i].format == format) return i;
    return -1;
}

void FormatChooser::FillFormats() {
    const QSignalBlocker quiet(&formats_);
    formats_.clear();
    // One row is added per entry, so entries_[i] always describes combo row i.
    entries_ = catalog::ListShownFormats(catalog_);
    for (const catalog::FormatListEntry& entry : entries_)
        formats_.AddEntry(QString::fromStdString(catalog::FormatListText(entry)), QVariant(), entry.IsHeading());
}

void FormatChooser::FillPresets() {
    const QSignalBlocker quiet(&presets_);
    presets_.clear();
    presetEntries_.clear();
    if (!currentFormat_) return;
    for (const catalog::PresetPtr& preset : currentFormat_->presets) {
        presets_.AddEntry(QString::fromStdString(catalog::PresetLabel(*preset)), QVariant());
        presetEntries_.push_back(preset);
    }
    // "Custom" goes after the regular presets. With 3 presets customPosition becomes 3. It stays
    // -1 when the format has no custom preset.
    currentFormat_->customPosition = -1;
    if (currentFormat_->customPreset) {
        currentFormat_->customPosition = static_cast<int32_t>(presetEntries_.size());
        presets_.AddEntry(QStringLiteral("Custom"), QVariant());
        presetEntries_.push_back(currentFormat_->customPreset);
    }
}

void FormatChooser::Init(int formatPosition, int presetPosition) {
    FillFormats();
    SelectFormatPosition(InRangeOrZero(formatPosition, EntryCount()));
    SelectPresetPosition(InRangeOrZero(presetPosition, static_cast<int>(presetEntries_.size())));
}

void FormatChooser::Refill() {
    // Hiding a format before the current one or reordering presets must not
    // change what the user chose: the same format and preset stay chosen while
    // they are listed; only then do the stored positions count.
    const catalog::MediaFormat* format = currentFormat_;
    // The pointers are taken before refilling, because the refill can shift positions.
    const catalog::FormatPreset* preset = currentPreset_ ? currentPreset_.get().get() : nullptr;
    int formatPosition = formatPosition_;
    int presetPosition = presetPosition_;
    FillFormats();
    // A format that is still listed wins over the stored position.
    if (const int listed = PositionOfFormat(format); listed >= 0) formatPosition = listed;
    SelectFormatPosition(InRangeOrZero(formatPosition, EntryCount()));
    for (std::size_t i = 0; i < presetEntries_.size(); ++i)
        if (preset && presetEntries_[i].get() == preset) presetPosition = static_cast<int>(i);
    SelectPresetPosition(InRangeOrZero(presetPosition, static_cast<int>(presetEntries_.size())));
}

void FormatChooser::SelectFormatPosition(int position) {
    position = catalog::SkipHeadings(entries_, position);
    // SkipHeadings can return -1. The combo's index is then left alone, no format is current and
    // the preset list stays empty.
    if (position >= 0) {
        const QSignalBlocker quiet(&formats_);
        formats_.setCurrentIndex(position);
    }
    currentFormat_ = position >= 0 ? entries_[position].format : nullptr;
    formatPosition_ = position;
    FillPresets();
    emit formatChanged();
}

void FormatChooser::SelectPresetPosition(int position) {
    // An out-of-range position clears the selection and ends the current preset's use.
    if (position < 0 || position >= static_cast<int>(presetEntries_.size())) {
        presetPosition_ = -1;
        const QSignalBlocker quiet(&presets_);
        presets_.setCurrentIndex(-1);
        currentPreset_ = catalog::PresetUse();
        return;
    }
    presetPosition_ = position;
    {
        const QSignalBlocker quiet(&presets_);
        presets_.setCurrentIndex(position);
    }
    // The old preset's use ends as the new one's begins.
    currentPreset_ = catalog::PresetUse(presetEntries_[position]);
}

void FormatChooser::UserSelectedFormat(int position) {
    // Records the preset of the format being left, even when the user reselects the same format.
    if (currentFormat_) currentFormat_->rememberedPreset = presetPosition_;
    if (position == formatPosition_) return;
    SelectFormatPosition(position);
    presetPosition_ = -1;
    if (!currentFormat_) {
        SelectPresetPosition(-1);
        return;
    }
    const int remembered = currentFormat_->rememberedPreset;
    // With nothing remembered the format's default preset is used. An out-of-range value clears
    // the selection.
    SelectPresetPosition(remembered != -1 ? remembered : currentFormat_->defaultPreset);
}

void FormatChooser::UserSelectedPreset(int position) {
    // Reselecting the same preset keeps the running use instead of starting a new one.
    if (position == presetPosition_) return;
    SelectPresetPosition(position);
}

}  // namespace converter
