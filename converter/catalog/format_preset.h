// A named set of video and audio settings of one format, bound to codec entries of
// that format. Presets are shared: a format's list holds them, and whoever still uses
// one (the main window's current preset, a file being converted) keeps it alive after
// the list lets it go.
#pragma once

#include "converter/catalog/preset_record.h"

#include <cstdint>
#include <memory>

namespace catalog {

class MediaFormat;
class VideoCodecEntry;
class AudioCodecEntry;

class FormatPreset {
public:
    explicit FormatPreset(MediaFormat& owner) : format(&owner) {}

    // A copy has the same settings and entries; its uses are its own.
    FormatPreset(const FormatPreset& other)
        : settings(other.settings),
          format(other.format),
          videoEntry(other.videoEntry),
          audioEntry(other.audioEntry) {}
    FormatPreset& operator=(const FormatPreset& other) {
        settings = other.settings;
        format = other.format;
        videoEntry = other.videoEntry;
        audioEntry = other.audioEntry;
        return *this;
    }

    bool InUse() const { return useCount > 0; }

    PresetRecord settings;
    MediaFormat* format;                    // the owner; formats live as long as the catalogue
    VideoCodecEntry* videoEntry = nullptr;  // one of the format's entries, or none
    AudioCodecEntry* audioEntry = nullptr;
    int32_t useCount = 0;  // raised while the main window has it as its current preset
};

using PresetPtr = std::shared_ptr<FormatPreset>;

// Raises the use count of a preset for as long as it lives, and keeps the preset alive.
// For the user-interface thread, as the catalogue itself.
class PresetUse {
public:
    PresetUse() = default;
    explicit PresetUse(PresetPtr preset) : preset_(std::move(preset)) {
        if (preset_)
            ++preset_->useCount;
    }
    ~PresetUse() { Release(); }
    PresetUse(PresetUse&& other) noexcept : preset_(std::move(other.preset_)) {}
    PresetUse& operator=(PresetUse&& other) noexcept {
        if (this != &other) {
            Release();
            preset_ = std::move(other.preset_);
        }
        return *this;
    }
    PresetUse(const PresetUse&) = delete;
    PresetUse& operator=(const PresetUse&) = delete;

    const PresetPtr& get() const { return preset_; }
    FormatPreset* operator->() const { return preset_.get(); }
    FormatPreset& operator*() const { return *preset_; }
    explicit operator bool() const { return preset_ != nullptr; }

private:
    void Release() {
        if (preset_)
            --preset_->useCount;
        preset_.reset();
    }
    PresetPtr preset_;
};

}  // namespace catalog
