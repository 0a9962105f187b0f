/*
 * Turns built-in preset rows into PresetRecords, and finds a format's table by identifier in the
 * general and device table sets.
 */
#include "converter/catalog/builtin_presets.h"

namespace catalog {
namespace {

// Rounds kbit/s to the nearest bit/s: 128 gives 128000, and 0.0625 gives 62.5 + 0.5 = 63 after
// truncation.
int32_t BitsPerSecond(double kbps) { return static_cast<int32_t>(kbps * 1000 + 0.5); }

}  // namespace

PresetRecord MakeRecord(const BuiltInPreset& preset) {
    PresetRecord r;
    r.name.Assign(preset.name);
    const BuiltInVideo& v = preset.video;
    // A null codec means the format has no video, and the record's video fields keep their
    // PresetRecord defaults.
    if (v.codec) {
        r.videoFlags = v.flags;
        r.videoCodec.Assign(v.codec);
        r.width = v.width;
        r.height = v.height;
        r.frameRateNum = v.rateNum;
        r.frameRateDen = v.rateDen;
        r.videoBitRate = BitsPerSecond(v.kbps);
        // Null preset and speed strings are skipped rather than passed to Assign.
        if (v.preset)
            r.videoPreset.Assign(v.preset);
        r.videoQuality = v.quality;
        if (v.speed)
            r.videoSpeed.Assign(v.speed);
    }
    const BuiltInAudio& a = preset.audio;
    if (a.codec) {
        r.audioCodec.Assign(a.codec);
        r.channels = a.channels;
        r.sampleRate = a.sampleRate;
        r.audioBitRate = BitsPerSecond(a.kbps);
    }
    return r;
}

const BuiltInTable* FindBuiltInTable(std::string_view formatId) {
    // General tables are searched before device tables, so the first table with a matching
    // identifier wins.
    for (auto tables : {GeneralPresetTables(), DevicePresetTables()})
        for (const BuiltInTable& table : tables)
            if (table.formatId == formatId)
                return &table;
    return nullptr;
}

}  // namespace catalog
