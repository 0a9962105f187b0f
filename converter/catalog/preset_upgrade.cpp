#include "converter/catalog/preset_upgrade.h"

#include "converter/catalog/format_catalog.h"

#include <string_view>

namespace catalog {
namespace {

// A built-in preset's audio values as files of earlier versions hold them, and now.
struct AudioUpgrade {
    std::string_view format;
    std::string_view preset;
    std::string_view codec;
    int32_t oldChannels, oldSampleRate;
    int32_t channels, sampleRate;
};

// FLAC "Lossless" was 44.1 kHz stereo; it now keeps the source's (Auto, 0).
constexpr AudioUpgrade kAudioUpgrades[] = {
    {"MC_flac", "Lossless", "AC_flac", 2, 44100, 0, 0},
};

}  // namespace

int UpgradeStoredPresets(FormatCatalog& catalog) {
    int upgraded = 0;
    for (const AudioUpgrade& u : kAudioUpgrades) {
        MediaFormat* format = catalog.FindFormat(u.format);
        if (!format)
            continue;
        for (const PresetPtr& preset : format->presets) {
            PresetRecord& r = preset->settings;
            if (r.name.view() != u.preset || r.audioCodec.view() != u.codec || r.channels != u.oldChannels ||
                r.sampleRate != u.oldSampleRate || r.audioBitRate != 0 || r.audioFlags != 0 ||
                !r.audioPreset.empty())
                continue;
            r.channels = u.channels;
            r.sampleRate = u.sampleRate;
            ++upgraded;
        }
    }
    return upgraded;
}

}  // namespace catalog
