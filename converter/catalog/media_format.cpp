/*
 * Builds output formats from the format table and the built-in preset tables, binds presets to a
 * format's codec entries, and turns a preset plus a probed source into encoding parameters.
 * MakeFormat creates a format with its entries and Custom preset, LoadBuiltInPresets fills its
 * preset list, and AssignPreset copies a record and looks up entries by codec identifier.
 * BuildEncodeParams calls ResolvePreset, which asks each entry to resolve sizes, rates, quality
 * and bit rates against the source stream. It then copies only positive or non-empty values into
 * the params and lets each entry adjust them. PresetsMatch and FindPreset compare format, entries
 * and settings to locate an equal preset in the list.
 */
#include "converter/catalog/media_format.h"

#include "converter/catalog/builtin_presets.h"
#include "converter/catalog/format_table.h"

#include <cmath>
#include <utility>

namespace catalog {
namespace {

// The pieces are views into the caller's text and live only as long as it does; runs of blanks
// yield empty pieces that are skipped, so "a  b " gives {"a", "b"}.
std::vector<std::string_view> SplitIdentifiers(std::string_view list) {
    std::vector<std::string_view> ids;
    while (!list.empty()) {
        std::size_t blank = list.find(' ');
        std::string_view id = list.substr(0, blank);
        if (!id.empty())
            ids.push_back(id);
        if (blank == std::string_view::npos)
            break;
        list.remove_prefix(blank + 1);
    }
    return ids;
}

// With any zero member, two rates match only when both pairs are identical; otherwise their
// quotients are compared, so 30000/1001 and 2997/100 (both about 29.970) match while 30/1 and
// 2997/100 (0.03 apart) do not.
bool FrameRatesMatch(int32_t n1, int32_t d1, int32_t n2, int32_t d2) {
    if (n1 == 0 || d1 == 0 || n2 == 0 || d2 == 0)
        return n1 == n2 && d1 == d2;
    double a = static_cast<double>(n1) / d1;
    double b = static_cast<double>(n2) / d2;
    return std::fabs(a - b) < 0.001;
}

bool IsQuarterTurn(int32_t degrees) {
    // C++ % keeps the dividend's sign, so the angle is folded into 0..359 first: -90 gives -90,
    // then 270, a quarter turn; 450 gives 90.
    const int32_t turn = ((degrees % 360) + 360) % 360;
    return turn == 90 || turn == 270;
}

}  // namespace

// Linear search in which the first equal identifier wins; the pointer is non-owning and points
// into videoEntries.
VideoCodecEntry* MediaFormat::FindVideoEntry(std::string_view identifier) const {
    for (const auto& entry : videoEntries)
        if (entry->identifier == identifier)
            return entry.get();
    return nullptr;
}

AudioCodecEntry* MediaFormat::FindAudioEntry(std::string_view identifier) const {
    for (const auto& entry : audioEntries)
        if (entry->identifier == identifier)
            return entry.get();
    return nullptr;
}

// Compares pointers, not settings; FindPreset is the lookup by equal settings.
int32_t MediaFormat::PositionOf(const FormatPreset* preset) const {
    for (std::size_t i = 0; i < presets.size(); ++i)
        if (presets[i].get() == preset)
            return static_cast<int32_t>(i);
    return -1;
}

// An out-of-range default, negative or past the end, falls back to the first preset: with three
// presets and defaultPreset 5, presets[0] is returned.
PresetPtr MediaFormat::DefaultPresetOrNone() const {
    if (defaultPreset >= 0 && static_cast<std::size_t>(defaultPreset) < presets.size())
        return presets[static_cast<std::size_t>(defaultPreset)];
    return presets.empty() ? nullptr : presets.front();
}

std::unique_ptr<MediaFormat> MakeFormat(std::string_view identifier, const char* displayName) {
    const FormatRow* row = FindFormatRow(identifier);
    if (!row)
        return nullptr;
    auto format = std::make_unique<MediaFormat>();
    // Hiding is the group builder's business.
    format->flags = row->flags & ~kItemHidden;
    format->identifier = std::string(row->identifier);
    format->displayName = displayName ? std::string(displayName) : std::string(row->displayName);
    format->extension = std::string(row->extension);
    format->containerLabel = std::string(row->containerLabel);
    format->muxer = std::string(row->muxer);
    // Identifiers for which the factory returns no entry are skipped, so a row may yield fewer
    // entries than it names.
    for (std::string_view id : SplitIdentifiers(row->videoEntries))
        if (auto entry = MakeVideoCodecEntry(id))
            format->videoEntries.push_back(std::move(entry));
    for (std::string_view id : SplitIdentifiers(row->audioEntries))
        if (auto entry = MakeAudioCodecEntry(id))
            format->audioEntries.push_back(std::move(entry));
    // A format with no built-in table keeps builtIn null, and its Custom preset then starts from
    // an all-zero record.
    format->builtIn = FindBuiltInTable(identifier);

    // The name is set after AssignPreset because that call replaces the whole record, name
    // included.
    format->customPreset = NewPreset(*format);
    if (format->builtIn && !format->builtIn->presets.empty())
        AssignPreset(*format->customPreset, MakeRecord(format->builtIn->presets.front()));
    format->customPreset->settings.name.Assign("Custom");
    return format;
}

PresetPtr NewPreset(MediaFormat& format) { return std::make_shared<FormatPreset>(format); }

// The new list is built aside and swapped in, so the presets and the default change together; with
// no built-in table the list becomes empty and the default 0.
void LoadBuiltInPresets(MediaFormat& format) {
    std::vector<PresetPtr> presets;
    int32_t defaultPreset = 0;
    if (format.builtIn) {
        defaultPreset = format.builtIn->defaultPreset;
        presets.reserve(format.builtIn->presets.size());
        for (const BuiltInPreset& row : format.builtIn->presets) {
            PresetPtr preset = NewPreset(format);
            AssignPreset(*preset, MakeRecord(row));
            presets.push_back(std::move(preset));
        }
    }
    format.defaultPreset = defaultPreset;
    // The old presets go with the list; one still held elsewhere lives on there.
    format.presets.swap(presets);
}

// The record is copied and both entries cleared before any lookup. On a false return the settings
// are already replaced, and only the entries checked before the failure are bound. A format
// without video leaves videoEntry null whatever codec the record names.
bool AssignPreset(FormatPreset& preset, const PresetRecord& record) {
    preset.settings = record;
    preset.videoEntry = nullptr;
    preset.audioEntry = nullptr;
    const MediaFormat& format = *preset.format;
    if (format.HasVideo()) {
        preset.videoEntry = format.FindVideoEntry(record.videoCodec.view());
        if (!preset.videoEntry)
            return false;
    }
    if (format.HasAudio()) {
        preset.audioEntry = format.FindAudioEntry(record.audioCodec.view());
        if (!preset.audioEntry)
            return false;
    }
    return true;
}

bool EncoderUsesEveryCore(const FormatPreset& preset) {
    const PresetRecord& p = preset.settings;
    // The format's flags are merged in, so a format with video counts even when the preset's own
    // flags lack the bit.
    const uint32_t flags = p.flags | (preset.format ? preset.format->flags : 0);
    if ((flags & kFormatHasVideo) && !(p.videoFlags & kPresetStreamOff) && preset.videoEntry &&
        (preset.videoEntry->flags & kVideoThreads))
        return true;
    return (flags & kFormatHasAudio) && !(p.audioFlags & kPresetStreamOff) && preset.audioEntry &&
           (preset.audioEntry->flags & kVideoThreads);
}

PresetRecord ResolvePreset(const MediaFormat& format, const FormatPreset& preset,
                           const tools::MediaStream* video, const tools::MediaStream* audio) {
    const PresetRecord& p = preset.settings;
    PresetRecord r;
    // Merging brings the format's has-video and has-audio bits into the record that
    // BuildEncodeParams tests.
    r.flags = p.flags | format.flags;
    r.name.Assign(format.muxer);
    // A stream part is filled only when the preset has an entry and the source has that stream;
    // otherwise its fields keep zero or empty values, which BuildEncodeParams then leaves out.
    if (const VideoCodecEntry* e = preset.videoEntry; e && video) {
        r.videoFlags = p.videoFlags;
        r.videoCodec.Assign(e->EncoderName());
        FrameSize size = e->ResolveSize({p.width, p.height}, {video->width, video->height});
        r.width = size.width;
        r.height = size.height;
        r.aspectNum = p.aspectNum;
        r.aspectDen = p.aspectDen;
        Fraction rate = e->ResolveFrameRate({p.frameRateNum, p.frameRateDen},
                                            {video->frameRateNum, video->frameRateDen});
        r.frameRateNum = rate.num;
        r.frameRateDen = rate.den;
        r.videoQuality = e->ResolveQuality(p.videoQuality);
        // A quality replaces the bit rate: the source's rate means nothing then.
        r.videoBitRate = r.videoQuality > 0 ? 0 : e->ResolveBitRate(p.videoBitRate, video->bitRate);
        r.videoSpeed.Assign(e->ResolveSpeed(p.videoSpeed.view()));
        // An empty preset name falls back to the entry's default.
        r.videoPreset = p.videoPreset.empty() ? PresetText(e->DefaultPreset()) : p.videoPreset;
        // The encoder turns a picture shown a quarter turn round (a phone's portrait
        // video) upright before it scales it: the size rules work on the stored
        // frame and their result is exchanged, so a portrait source stays portrait.
        if (IsQuarterTurn(video->rotation)) {
            // Example: a 1920x1080 result from a source rotated by 90 becomes 1080x1920, and a
            // 16:9 aspect becomes 9:16.
            std::swap(r.width, r.height);
            std::swap(r.aspectNum, r.aspectDen);
        }
    }
    if (const AudioCodecEntry* a = preset.audioEntry; a && audio) {
        r.audioFlags = p.audioFlags;
        r.audioCodec.Assign(a->EncoderName());
        r.channels = a->ResolveChannels(p.channels, audio->channels);
        r.sampleRate = a->ResolveSampleRate(p.sampleRate, audio->sampleRate);
        r.audioBitRate = a->ResolveBitRate(p.audioBitRate, audio->bitRate);
        r.audioPreset = p.audioPreset.empty() ? PresetText(a->DefaultPreset()) : p.audioPreset;
    }
    return r;
}

bool BuildEncodeParams(MediaFormat& format, tools::EncodeParams& params, const FormatPreset& preset,
                       const tools::MediaStream* video, const tools::MediaStream* audio) {
    // Params fields are overwritten only where the resolved record holds a positive or non-empty
    // value, so any value already in params stays otherwise.
    const PresetRecord r = ResolvePreset(format, preset, video, audio);
    if (!r.name.empty())
        params.muxer = r.name.str();

    // A stream is encoded only when the merged flags say the format has it and the preset has not
    // switched it off; otherwise it is marked disabled.
    if ((r.flags & kFormatHasVideo) && !(r.videoFlags & kPresetStreamOff)) {
        if (!r.videoCodec.empty())
            params.videoCodec = r.videoCodec.str();
        // Size, aspect and rate are written as pairs only when both members are positive, so a
        // half-set pair such as 1280x0 leaves both params untouched.
        if (r.width > 0 && r.height > 0) {
            params.width = r.width;
            params.height = r.height;
        }
        if (r.aspectNum > 0 && r.aspectDen > 0) {
            params.aspectNum = r.aspectNum;
            params.aspectDen = r.aspectDen;
        }
        if (r.frameRateNum > 0 && r.frameRateDen > 0) {
            params.frameRateNum = r.frameRateNum;
            params.frameRateDen = r.frameRateDen;
        }
        if (r.videoBitRate > 0)
            params.videoBitRate = r.videoBitRate;
        if (r.videoFlags & kPresetVideoSameQuality)
            params.videoFlags |= tools::kVideoFlagSameQuality;
        if (r.videoQuality > 0)
            params.videoQuality = r.videoQuality;
        if (!r.videoSpeed.empty())
            params.videoSpeed = r.videoSpeed.str();
        if (VideoCodecEntry* e = preset.videoEntry) {
            // The entry adjusts params after the generic fields are set and before its preset name
            // and extra options are added; a refusal returns false with params already partly
            // filled.
            if (!e->AdjustParams(params, video))
                return false;
            if (!r.videoPreset.empty())
                params.videoPreset = r.videoPreset.str();
            tools::AppendExtraOptions(params, e->ExtraOptions());
            if (e->flags & kVideoThreads)
                params.flags |= tools::kEncodeFlagThreads;
        }
    } else {
        params.videoFlags |= tools::kStreamFlagDisabled;
    }

    if ((r.flags & kFormatHasAudio) && !(r.audioFlags & kPresetStreamOff)) {
        if (!r.audioCodec.empty())
            params.audioCodec = r.audioCodec.str();
        if (r.channels > 0)
            params.channels = r.channels;
        if (r.sampleRate > 0)
            params.sampleRate = r.sampleRate;
        if (r.audioBitRate > 0)
            params.audioBitRate = r.audioBitRate;
        if (AudioCodecEntry* a = preset.audioEntry) {
            if (!a->AdjustParams(params, audio))
                return false;
            if (!r.audioPreset.empty())
                params.audioPreset = r.audioPreset.str();
            tools::AppendExtraOptions(params, a->ExtraOptions());
            if (a->flags & kVideoThreads)
                params.flags |= tools::kEncodeFlagThreads;
        }
    } else {
        params.audioFlags |= tools::kStreamFlagDisabled;
    }

    // Format-wide options are appended last, after the options of both entries.
    tools::AppendExtraOptions(params, format.extraOptions);
    return true;
}

// The index is checked against both ends of the stream list; the pointer points into info.streams.
const tools::MediaStream* FirstVideoStreamOf(const tools::MediaInfo& info) {
    if (info.firstVideoStream < 0 ||
        static_cast<std::size_t>(info.firstVideoStream) >= info.streams.size())
        return nullptr;
    return &info.streams[static_cast<std::size_t>(info.firstVideoStream)];
}

const tools::MediaStream* FirstAudioStreamOf(const tools::MediaInfo& info) {
    if (info.firstAudioStream < 0 ||
        static_cast<std::size_t>(info.firstAudioStream) >= info.streams.size())
        return nullptr;
    return &info.streams[static_cast<std::size_t>(info.firstAudioStream)];
}

bool BuildEncodeParams(MediaFormat& format, tools::EncodeParams& params, const FormatPreset& preset,
                       const tools::MediaInfo& source) {
    return BuildEncodeParams(format, params, preset, FirstVideoStreamOf(source),
                             FirstAudioStreamOf(source));
}

bool PresetsMatch(const FormatPreset& a, const FormatPreset& b) {
    const PresetRecord& x = a.settings;
    const PresetRecord& y = b.settings;
    constexpr uint32_t kComparedFlags = 0x0FFFFFFFu;  // bits 0 to 27
    // Only flag bits 0 to 27 count, so presets that differ only in the top four bits match;
    // entries are compared by pointer.
    return a.format == b.format && ((x.flags ^ y.flags) & kComparedFlags) == 0 &&
           a.audioEntry == b.audioEntry && a.videoEntry == b.videoEntry &&
           FrameRatesMatch(x.frameRateNum, x.frameRateDen, y.frameRateNum, y.frameRateDen) &&
           x.videoBitRate == y.videoBitRate && x.width == y.width && x.height == y.height &&
           x.videoFlags == y.videoFlags && x.videoQuality == y.videoQuality &&
           x.videoSpeed == y.videoSpeed && x.sampleRate == y.sampleRate &&
           x.audioBitRate == y.audioBitRate && x.channels == y.channels &&
           x.audioFlags == y.audioFlags;
}

// The first matching position wins when several presets are equal; an empty list gives -1.
int32_t FindPreset(const MediaFormat& format, const FormatPreset& candidate) {
    for (std::size_t i = 0; i < format.presets.size(); ++i)
        if (PresetsMatch(candidate, *format.presets[i]))
            return static_cast<int32_t>(i);
    return -1;
}

}  // namespace catalog
