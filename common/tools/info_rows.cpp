/*
 * Builds the label/value rows of a probed file from a MediaInfo: file-wide rows first, then one
 * group per stream, with values formatted by the shared formatters and language codes turned into
 * English names through QLocale. Rows are only appended, so the caller's vector may already hold
 * others.
 */
#include "info_rows.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <filesystem>

#include "common/tools/formatters.h"

namespace tools {

namespace {

// Whole kilobits, so that the file's and its streams' rates read alike.
std::string Kbps(int32_t bitRate) { return bitRate > 0 ? std::to_string(bitRate / 1000) + " kbps" : ""; }

// The language's English name for a code the file states ("eng", "ger", "de"),
// else the code as it stands.
std::string LanguageName(const std::string& code) {
    // A code QLocale does not know gives AnyLanguage, and C is no language name, so in both cases
    // the code is shown as the file states it.
    const QLocale::Language language = QLocale::codeToLanguage(QString::fromStdString(code));
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    return QLocale::languageToString(language).toStdString();
}

std::string RotationText(const MediaStream& s) {
    return std::to_string(s.rotation) + "\u00B0" + (s.mirrored ? ", mirrored" : "");
}

// A track's name rows: its language and its own title, each when the file states it.
void AddTrackNameRows(std::vector<InfoRow>& rows, const MediaStream& s) {
    if (!s.language.empty())
        rows.push_back({"Language", LanguageName(s.language)});
    if (!s.title.empty())
        rows.push_back({"Title", s.title});
}

}  // namespace

void AddInfoRows(std::vector<InfoRow>& rows, const MediaInfo& info, const std::string& path) {
    rows.push_back({"File Name", std::filesystem::path(path).filename().string()});
    rows.push_back({"File Size", FormatGroupedNumber(info.size)});
    // Duration is in microseconds and always shows hours and milliseconds: 3725042000 gives
    // "1:02:05.042"; zero or a negative duration shows an empty value.
    rows.push_back({"Duration", info.duration > 0 ? FormatMicroseconds(info.duration, false, true, true) : ""});
    rows.push_back({"Format", info.format});
    rows.push_back({"Bit Rate", Kbps(info.bitRate)});
    if (!info.chapters.empty())
        rows.push_back({"Chapters", std::to_string(info.chapters.size())});

    // Stream groups stop at the smaller of StreamCount (negative taken as 0) and the streams
    // actually read, so a larger count never indexes past the list.
    const size_t count = std::min(static_cast<size_t>(std::max(info.streamCount, 0)), info.streams.size());
    for (size_t i = 0; i < count; ++i) {
        const MediaStream& s = info.streams[i];
        const std::string number = "Stream #" + std::to_string(i + 1);
        if (s.type == kStreamTypeVideo) {
            rows.push_back({number, "Video"});
            rows.push_back({"Format", s.format});
            rows.push_back({"Width x Height", FormatTwo(s.width, s.height, "%d x %d")});
            // Auto is not allowed here, so a stream without a frame rate shows an empty value.
            rows.push_back({"Frame Rate", FormatFrameRate(s.frameRateNum, s.frameRateDen, "%.3f", true, false)});
        } else if (s.type == kStreamTypeAudio) {
            rows.push_back({number, "Audio"});
            rows.push_back({"Format", s.format});
            rows.push_back({"Channels", FormatChannels(s.channels, true)});
            // The sample rate is shown as a bare number, 0 included.
            rows.push_back({"Sample Rate", std::to_string(s.sampleRate)});
        } else if (s.type == kStreamTypeSubtitle) {
            rows.push_back({number, "Subtitle"});
            rows.push_back({"Format", s.format});
            AddTrackNameRows(rows, s);
            // Subtitles skip the bit rate and rotation rows and add their name rows here.
            continue;
        } else {
            // Other types add no rows, but their number is still used up because i keeps counting.
            continue;
        }
        if (s.bitRate > 0)
            rows.push_back({"Bit Rate", Kbps(s.bitRate)});
        if (s.type == kStreamTypeVideo && (s.rotation != 0 || s.mirrored))
            rows.push_back({"Rotation", RotationText(s)});
        if (s.type == kStreamTypeAudio)
            AddTrackNameRows(rows, s);
    }
}

}  // namespace tools
