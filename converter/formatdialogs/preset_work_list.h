// The presets manager's working copy of one format's preset list: the presets
// in their new order and the one marked as default (the heart). Changes stay
// here until the list is stored back into its format.
#pragma once

#include "converter/catalog/format_preset.h"
#include "converter/catalog/media_format.h"

#include <vector>

namespace formatdialogs {

class PresetWorkList {
public:
    // The format's presets, the heart on its default preset when that is a
    // position of the list; none (an empty, unused list) for no format.
    void Load(catalog::MediaFormat* format);
    // The list becomes the format's presets and the heart its default preset
    // (0 without a heart). Nothing happens without a format.
    void Store();

    catalog::MediaFormat* Format() const { return format_; }
    int Count() const { return static_cast<int>(presets_.size()); }
    const catalog::PresetPtr& At(int position) const { return presets_[static_cast<std::size_t>(position)]; }
    // Position of the heart, -1 when no item carries it.
    int DefaultPosition() const { return heart_; }
    bool Modified() const { return modified_; }

    // The settings a new preset starts from: the first selected preset, else the
    // list item at the format's default position, else none (all Auto).
    catalog::PresetPtr NewPresetFor(const std::vector<int>& selected) const;
    // Inserts after the first selected item (at the end without a selection);
    // returns the new position.
    int Insert(catalog::PresetPtr preset, const std::vector<int>& selected);
    // Removes every selected preset that is not in use; returns how many went.
    int RemoveUnused(std::vector<int> selected);
    void SetDefault(int position);
    // Swaps the item with its neighbour (the heart moves with its preset);
    // returns the item's new position.
    int MoveUp(int position);
    int MoveDown(int position);
    void Changed() { modified_ = true; }

private:
    void Swap(int a, int b);

    catalog::MediaFormat* format_ = nullptr;
    std::vector<catalog::PresetPtr> presets_;
    int heart_ = -1;
    bool modified_ = false;
};

// What the manager's buttons may do now.
struct ManagerState {
    bool formatSelected = false;          // a format, not a group, in the tree
    std::vector<int> selected;            // selected list positions, in order
    int count = 0;                        // items in the list
    bool firstSelectedInUse = false;
};

enum class ManagerButton { AddPreset, Delete, Edit, Default, MoveUp, MoveDown, Reset, ResetAll };

bool ButtonEnabled(ManagerButton button, const ManagerState& state);

}  // namespace formatdialogs
