/*
 * Holds the widget-free state of the stream settings panel. FillFrom resets everything, keeps the
 * preset's format and record, picks a video and an audio entry, and fills each entry's value lists
 * with the item matching the record chosen. SelectVideoEntry and SelectAudioEntry refill against
 * that same stored record. Enabling derives which controls may be used from the two on flags, and
 * WriteInto turns the choices back into a preset record. MatchingPosition writes the choices into
 * a fresh preset to find which listed preset they equal.
 */
#include "converter/formatdialogs/stream_settings.h"

namespace formatdialogs {

namespace {

// Linear search by pointer identity over a list of owning pointers; -1 when the entry is not in
// the list.
template <typename Entries, typename Entry>
int IndexOf(const Entries& entries, const Entry* entry) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get() == entry) return static_cast<int>(i);
    return -1;
}

// The entry a preset names, else the format's default entry.
template <typename Entries, typename Entry>
Entry* EntryFor(const Entries& entries, Entry* named, int32_t defaultIndex) {
    if (entries.empty()) return nullptr;
    // A named entry counts only if it is in this format's list. An out-of-range default falls back
    // to the first entry; for example, -1 cast to size_t becomes the largest value, which fails
    // the size test.
    if (IndexOf(entries, named) >= 0) return named;
    const auto index = static_cast<std::size_t>(defaultIndex);
    return index < entries.size() ? entries[index].get() : entries.front().get();
}

// The chosen item's value; Auto when no item is chosen.
Value Chosen(const ValueList& items, int index) {
    // Any index outside the list, such as the -1 of no selection, gives Value{}, a pair of zeros.
    return index >= 0 && index < static_cast<int>(items.size()) ? items[static_cast<std::size_t>(index)].value
                                                                : Value{};
}

}  // namespace

void StreamSettings::Clear() {
    format_ = nullptr;
    source_ = {};
    video_ = {};
    audio_ = {};
}

// The record is kept in source_ so that a later entry change can refill the lists against the same
// preset values.
void StreamSettings::FillFrom(const catalog::FormatPreset& preset) {
    Clear();
    format_ = preset.format;
    source_ = preset.settings;
    // Without a format both streams stay off and all lists empty, as Clear left them.
    if (!format_) return;
    audio_.entry = EntryFor(format_->audioEntries, preset.audioEntry, format_->defaultAudioEntry);
    FillAudioValues();
    video_.entry = EntryFor(format_->videoEntries, preset.videoEntry, format_->defaultVideoEntry);
    FillVideoValues();
    video_.sameQuality = (source_.videoFlags & catalog::kPresetVideoSameQuality) != 0;
    // A stream is on only when the format has it and the preset's flags do not mark it off.
    video_.on = HasVideo() && !(source_.videoFlags & catalog::kPresetStreamOff);
    audio_.on = HasAudio() && !(source_.audioFlags & catalog::kPresetStreamOff);
}

void StreamSettings::FillVideoValues() {
    VideoChoice& v = video_;
    const catalog::PresetRecord& p = source_;
    v.sizes.clear();
    v.frameRates.clear();
    v.bitRates.clear();
    v.qualities.clear();
    v.speeds.clear();
    // All chosen indices start at -1 and all lists and flags are reset, so an entry-less stream
    // has no selection and nothing carries over from the previous entry.
    v.size = v.frameRate = v.bitRate = v.quality = v.speed = -1;
    v.anySize = v.anyFrameRate = v.anyBitRate = false;
    if (!v.entry) return;
    const catalog::VideoCodecEntry& e = *v.entry;
    v.sizes = SizeItems(e);
    v.frameRates = FrameRateItems(e);
    v.bitRates = VideoBitRateItems(e);
    // Each ChooseItem call gets the record's value and the entry's default as pairs; single
    // numbers use 0 as the second half.
    v.size = ChooseItem(v.sizes, {p.width, p.height}, {e.DefaultFrameSize().width, e.DefaultFrameSize().height});
    v.frameRate = ChooseItem(v.frameRates, {p.frameRateNum, p.frameRateDen},
                             {e.DefaultFrameRate().num, e.DefaultFrameRate().den});
    v.bitRate = ChooseItem(v.bitRates, {p.videoBitRate, 0}, {e.DefaultBitRate(), 0});
    v.qualities = QualityItems(e);
    v.speeds = SpeedItems(e);
    // The record's quality goes through the entry's ResolveQuality first, and the fallback pair is
    // {0, 0}.
    v.quality = ChooseItem(v.qualities, {e.ResolveQuality(p.videoQuality), 0}, {0, 0});
    int32_t speed = -1;
    // The record stores the speed as text. The loop takes the number of the item whose label
    // equals it, keeping the last match; index 0 is skipped, and with no match speed stays -1, the
    // same as the fallback passed below.
    for (std::size_t i = 1; i < v.speeds.size(); ++i)
        if (v.speeds[i].text == p.videoSpeed.view()) speed = v.speeds[i].value.first;
    v.speed = ChooseItem(v.speeds, {speed, 0}, {-1, 0});
    v.anySize = (e.flags & catalog::kVideoAnySize) != 0;
    v.anyFrameRate = (e.flags & catalog::kVideoAnyFrameRate) != 0;
    v.anyBitRate = (e.flags & catalog::kVideoAnyBitRate) != 0;
    // The typed values copy the record whatever the any flags say, so a typed box shows the
    // preset's numbers.
    v.typedSize = {p.width, p.height};
    v.typedFrameRate = {p.frameRateNum, p.frameRateDen};
    v.typedBitRate = p.videoBitRate;
}

void StreamSettings::FillAudioValues() {
    AudioChoice& a = audio_;
    const catalog::PresetRecord& p = source_;
    a.channels.clear();
    a.sampleRates.clear();
    a.bitRates.clear();
    a.channel = a.sampleRate = a.bitRate = -1;
    if (!a.entry) return;
    const catalog::AudioCodecEntry& e = *a.entry;
    a.channels = ChannelItems(e);
    a.sampleRates = SampleRateItems(e);
    a.bitRates = AudioBitRateItems(e);
    a.channel = ChooseItem(a.channels, {p.channels, 0}, {e.DefaultChannels(), 0});
    a.sampleRate = ChooseItem(a.sampleRates, {p.sampleRate, 0}, {e.DefaultSampleRate(), 0});
    a.bitRate = ChooseItem(a.bitRates, {p.audioBitRate, 0}, {e.DefaultBitRate(), 0});
}

// -1 when there is no format or the entry is not in the list.
int StreamSettings::VideoEntryIndex() const { return format_ ? IndexOf(format_->videoEntries, video_.entry) : -1; }

int StreamSettings::AudioEntryIndex() const { return format_ ? IndexOf(format_->audioEntries, audio_.entry) : -1; }

// A missing format or an out-of-range index is ignored, leaving the current entry and lists as
// they are.
void StreamSettings::SelectVideoEntry(int index) {
    if (!format_ || index < 0 || index >= static_cast<int>(format_->videoEntries.size())) return;
    video_.entry = format_->videoEntries[static_cast<std::size_t>(index)].get();
    FillVideoValues();
}

void StreamSettings::SelectAudioEntry(int index) {
    if (!format_ || index < 0 || index >= static_cast<int>(format_->audioEntries.size())) return;
    audio_.entry = format_->audioEntries[static_cast<std::size_t>(index)].get();
    FillAudioValues();
}

PanelEnabling StreamSettings::Enabling() const {
    PanelEnabling e;
    const bool video = HasVideo(), audio = HasAudio();
    // The only stream of a format cannot be switched off, and never both streams.
    e.audioCheck = video && video_.on && audio;
    e.videoCheck = audio && audio_.on && video;
    e.videoFrame = video;
    e.audioFrame = audio;
    e.videoControls = video && video_.on;
    e.audioControls = audio && audio_.on;
    // Quality controls need the video controls and a non-empty quality list. The bit rate is
    // enabled only while no quality above 0 is chosen.
    e.qualityControls = e.videoControls && !video_.qualities.empty();
    e.videoBitRate = e.videoControls && !QualityChosen();
    return e;
}

// Only an item value above 0 counts. An item of value 0, or no choice, leaves the bit rate in use.
bool StreamSettings::QualityChosen() const { return Chosen(video_.qualities, video_.quality).first > 0; }

void StreamSettings::WriteInto(catalog::FormatPreset& target) const {
    catalog::PresetRecord& t = target.settings;
    // All three flag words are cleared first, so no off bit or same-quality bit from the target
    // survives.
    t.flags = 0;
    t.videoFlags = 0;
    t.audioFlags = 0;
    // Nothing is written for a stream the format lacks, so those fields keep what the target had.
    if (HasVideo()) {
        if (video_.on && video_.entry) {
            const VideoChoice& v = video_;
            target.videoEntry = v.entry;
            t.videoCodec.Assign(v.entry->identifier);
            // With anySize the typed width and height are written. Otherwise the chosen item's
            // pair is written, or {0, 0} when nothing is chosen.
            const Value size = v.anySize ? Value{v.typedSize.width, v.typedSize.height} : Chosen(v.sizes, v.size);
            const Value rate = v.anyFrameRate ? Value{v.typedFrameRate.num, v.typedFrameRate.den}
                                              : Chosen(v.frameRates, v.frameRate);
            t.width = size.first;
            t.height = size.second;
            t.frameRateNum = rate.first;
            t.frameRateDen = rate.second;
            t.videoBitRate = v.anyBitRate ? v.typedBitRate : Chosen(v.bitRates, v.bitRate).first;
            t.videoQuality = Chosen(v.qualities, v.quality).first;
            if (t.videoQuality > 0) t.videoBitRate = 0;  // one or the other
            const int32_t speed = Chosen(v.speeds, v.speed).first;
            // The speed is stored as its item's label, not its number. A negative item value or no
            // selection stores an empty string.
            t.videoSpeed.Assign(speed >= 0 && v.speed >= 0 ? v.speeds[static_cast<std::size_t>(v.speed)].text
                                                           : std::string());
            if (v.sameQuality) t.videoFlags |= catalog::kPresetVideoSameQuality;
        } else {
            // Only the off bit is set; the target's entry pointer and values for a stream switched
            // off are left unchanged.
            t.videoFlags = catalog::kPresetStreamOff;
        }
    }
    if (HasAudio()) {
        if (audio_.on && audio_.entry) {
            const AudioChoice& a = audio_;
            target.audioEntry = a.entry;
            t.audioCodec.Assign(a.entry->identifier);
            t.channels = Chosen(a.channels, a.channel).first;
            t.sampleRate = Chosen(a.sampleRates, a.sampleRate).first;
            t.audioBitRate = Chosen(a.bitRates, a.bitRate).first;
        } else {
            t.audioFlags = catalog::kPresetStreamOff;
        }
    }
}

}  // namespace formatdialogs

namespace formatdialogs {

// A format without a Custom preset gives -1 at once. Otherwise a new preset of the format takes
// the choices and FindPreset looks for an equal one. If none is found, the result is the preset
// count, the position of Custom after the listed presets.
int MatchingPosition(const StreamSettings& settings, catalog::MediaFormat& format) {
    if (!format.customPreset) return -1;
    const catalog::PresetPtr candidate = catalog::NewPreset(format);
    settings.WriteInto(*candidate);
    const int found = catalog::FindPreset(format, *candidate);
    return found >= 0 ? found : static_cast<int>(format.presets.size());
}

}  // namespace formatdialogs
