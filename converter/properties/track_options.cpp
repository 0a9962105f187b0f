/*
 * Derives what a target does with the source's tracks, makes track labels, and keeps the page's
 * track choices. TrackOptions builds its label lists from the item's source info and the subtitle
 * files and checks the item's stored choices against them. Its setters ignore values outside the
 * lists and calls while a choice is disabled, and ApplyTo writes back only the choices the page
 * could make.
 */
#include "converter/properties/track_options.h"

#include "common/tools/formatters.h"
#include "converter/catalog/media_format.h"
#include "converter/worker/source_tracks.h"

#include <QLocale>
#include <QString>

#include <filesystem>

namespace properties {

TargetTracks TargetTracksOf(const catalog::FormatPreset* preset, uint32_t leaveOut) {
    TargetTracks target;
    // Without a preset or its format, every field keeps its default true, leaving every choice
    // open.
    if (!preset || !preset->format) return target;
    const catalog::MediaFormat& format = *preset->format;
    target.oneAudioTrack = (leaveOut & converter::kJobFirstTracksOnly) || converter::TakesOneAudioTrack(format);
    target.picture = format.HasVideo() && !(preset->settings.videoFlags & catalog::kPresetStreamOff);
    target.audio = format.HasAudio() && !(preset->settings.audioFlags & catalog::kPresetStreamOff);
    return target;
}

std::string LanguageName(const std::string& code) {
    // Example: " ENG " is trimmed and lowered to "eng" before the lookup; a code that is not found
    // is returned as given, untrimmed.
    const QString text = QString::fromStdString(code).trimmed().toLower();
    if (text.isEmpty() || text == QLatin1String("und")) return {};
    const QLocale::Language language = QLocale::codeToLanguage(text);
    if (language == QLocale::AnyLanguage || language == QLocale::C) return code;
    return QLocale::languageToString(language).toStdString();
}

std::string TrackLabel(int position, const tools::MediaStream& stream) {
    std::string text;
    for (const std::string& part : {LanguageName(stream.language), stream.title}) {
        if (part.empty()) continue;
        if (!text.empty()) text += " - ";
        text += part;
    }
    if (text.empty()) text = tools::FormatChannels(stream.channels);
    if (text.empty()) text = "Track";
    // Example: language "und", title "Commentary", forced, at position 1 gives "1: Commentary
    // (forced)".
    if (stream.flags & tools::kStreamFlagForced) text += " (forced)";
    return std::to_string(position) + ": " + text;
}

TrackOptions::TrackOptions(const converter::ConvertItem& item, TargetTracks target,
                           std::vector<std::string> subtitleFiles) {
    const tools::MediaInfo& info = item.sourceInfo;
    int position = 0;
    for (int stream : converter::AudioTracksOf(info))
        audioLabels_.push_back(TrackLabel(++position, info.streams[static_cast<size_t>(stream)]));
    defaultAudio_ = converter::DefaultAudioTrack(info);
    const int32_t audioCount = static_cast<int32_t>(audioLabels_.size());
    // A stored choice outside the list falls back to the source's default track.
    audioTrack_ = item.audioTrack >= 0 && item.audioTrack < audioCount ? item.audioTrack : defaultAudio_;
    canChooseAudio_ = target.audio && target.oneAudioTrack && audioCount > 0;

    burnLabels_.push_back("Off");
    position = 0;
    for (int stream : converter::SubtitleTracksOf(info))
        burnLabels_.push_back(TrackLabel(++position, info.streams[static_cast<size_t>(stream)]));
    // File labels continue the numbering: with two subtitle tracks and one file, the file's label
    // starts with "3: " and is followed by its name.
    for (const std::string& file : subtitleFiles)
        burnLabels_.push_back(std::to_string(++position) + ": " + std::filesystem::path(file).filename().string());
    const int32_t subtitleCount = static_cast<int32_t>(burnLabels_.size()) - 1;
    // burnIn_ runs from -1 to subtitleCount - 1, so with three entries after "Off" it runs from -1
    // to 2.
    burnIn_ = item.burnSubtitle >= 0 && item.burnSubtitle < subtitleCount ? item.burnSubtitle : -1;
    canBurn_ = target.picture && subtitleCount > 0;
}

void TrackOptions::SetAudioTrack(int32_t track) {
    if (canChooseAudio_ && track >= 0 && track < static_cast<int32_t>(audioLabels_.size())) audioTrack_ = track;
}

void TrackOptions::SetBurnIn(int32_t choice) {
    if (canBurn_ && choice >= -1 && choice < static_cast<int32_t>(burnLabels_.size()) - 1) burnIn_ = choice;
}

void TrackOptions::ApplyTo(converter::ConvertItem& item) const {
    // Example: with default track 0, choosing 0 stores -1 and choosing 1 stores 1.
    if (canChooseAudio_) item.audioTrack = audioTrack_ == defaultAudio_ ? -1 : audioTrack_;
    if (canBurn_) item.burnSubtitle = burnIn_;
}

}  // namespace properties
