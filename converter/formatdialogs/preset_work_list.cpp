/*
 * Keeps an editable copy of one format's preset list plus the heart position, and writes them back
 * into the format only in Store. Each reordering, insertion or removal moves the heart so it stays
 * on the same preset, and each change sets the modified flag. ButtonEnabled decides, from a
 * snapshot of the manager's state, which of its buttons may act.
 */
#include "converter/formatdialogs/preset_work_list.h"

#include <algorithm>

namespace formatdialogs {

void PresetWorkList::Load(catalog::MediaFormat* format) {
    format_ = format;
    presets_.clear();
    heart_ = -1;
    modified_ = false;
    if (!format_) return;
    presets_ = format_->presets;
    // A default outside the list leaves no heart. For example, defaultPreset 5 with 3 presets
    // gives -1.
    if (format_->defaultPreset >= 0 && format_->defaultPreset < Count()) heart_ = format_->defaultPreset;
}

void PresetWorkList::Store() {
    if (!format_) return;
    format_->presets = presets_;
    // Without a heart, for example after its preset was deleted, preset 0 becomes the default.
    format_->defaultPreset = heart_ >= 0 ? heart_ : 0;
    modified_ = false;
}

catalog::PresetPtr PresetWorkList::NewPresetFor(const std::vector<int>& selected) const {
    if (!format_) return nullptr;
    catalog::PresetPtr preset = catalog::NewPreset(*format_);
    int from = selected.empty() ? format_->defaultPreset : selected.front();
    // With no selection, the format's stored default position is used, checked against the work
    // list's count. An out-of-range position keeps the settings that NewPreset gave.
    if (from >= 0 && from < Count()) *preset = *At(from);
    preset->settings.name.Assign("New Preset");
    return preset;
}

int PresetWorkList::Insert(catalog::PresetPtr preset, const std::vector<int>& selected) {
    // Example: with 4 items and row 1 selected first, the preset goes in at 2, and a heart at 2 or
    // beyond shifts down one.
    const int position = selected.empty() ? Count() : std::clamp(selected.front() + 1, 0, Count());
    presets_.insert(presets_.begin() + position, std::move(preset));
    if (heart_ >= position) ++heart_;
    modified_ = true;
    return position;
}

int PresetWorkList::RemoveUnused(std::vector<int> selected) {
    std::sort(selected.begin(), selected.end());
    // Sorting and removing duplicates means each position is handled once.
    selected.erase(std::unique(selected.begin(), selected.end()), selected.end());
    int removed = 0;
    // From the back, so that the positions still ahead stay valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int position = *it;
        if (position < 0 || position >= Count() || At(position)->InUse()) continue;
        presets_.erase(presets_.begin() + position);
        // Presets in use are skipped. Deleting the heart's own preset leaves no heart. Deleting
        // one before it moves the heart up: heart 3, remove 1, heart becomes 2.
        if (heart_ == position)
            heart_ = -1;
        else if (heart_ > position)
            --heart_;
        ++removed;
    }
    modified_ = true;
    return removed;
}

void PresetWorkList::SetDefault(int position) {
    if (position < 0 || position >= Count()) return;
    heart_ = position;
    modified_ = true;
}

void PresetWorkList::Swap(int a, int b) {
    // Both positions must be inside the list; MoveUp and MoveDown check this before calling.
    std::swap(presets_[static_cast<std::size_t>(a)], presets_[static_cast<std::size_t>(b)]);
    if (heart_ == a)
        heart_ = b;
    else if (heart_ == b)
        heart_ = a;
    modified_ = true;
}

int PresetWorkList::MoveUp(int position) {
    if (position <= 0 || position >= Count()) return position;
    Swap(position, position - 1);
    return position - 1;
}

int PresetWorkList::MoveDown(int position) {
    // The last item cannot move down: with 3 items, only positions 0 and 1 move.
    if (position < 0 || position >= Count() - 1) return position;
    Swap(position, position + 1);
    return position + 1;
}

bool ButtonEnabled(ManagerButton button, const ManagerState& s) {
    // Delete, Move Up and Move Down look only at the first selected position, which is the lowest
    // because the selection is in order. Example: with count 3 and first 2, Move Down is disabled.
    const bool any = !s.selected.empty();
    const int first = any ? s.selected.front() : -1;
    switch (button) {
    case ManagerButton::AddPreset:
    case ManagerButton::Reset: return s.formatSelected;
    case ManagerButton::Delete: return any && !s.firstSelectedInUse;
    case ManagerButton::Edit:
    case ManagerButton::Default: return any;
    case ManagerButton::MoveUp: return any && first > 0;
    case ManagerButton::MoveDown: return any && first < s.count - 1;
    case ManagerButton::ResetAll: return true;
    }
    return false;
}

}  // namespace formatdialogs
