/*
 * Finds the subtitle files that belong to a source, lists stream positions by type, and turns an
 * item's job flags and track choices into encoding parameters. An item's burnSubtitle counts the
 * source's own subtitle tracks first, then the files in the order FindSubtitleFiles returns. The
 * list passed to ApplyTrackChoices therefore has to be the one that choice was made against.
 * audioTrack is a 0-based position among audio tracks, the same numbering DefaultAudioTrack
 * returns.
 */
#include "source_tracks.h"

#include "converter/catalog/media_format.h"
#include "convert_job.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace fs = std::filesystem;

namespace converter {

namespace {

std::string Lower(std::string text) {
    // Going through unsigned char keeps bytes above 127 valid for tolower; the change is per byte.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsSubtitleExtension(const std::string& extension) {
    const std::string lower = Lower(extension);
    // Compared in lower case, so ".SRT" matches ".srt".
    return std::any_of(std::begin(kSubtitleFileExtensions), std::end(kSubtitleFileExtensions),
                       [&](const char* e) { return lower == e; });
}

bool IsLanguageTag(std::string_view tag) {
    // "en" and "ger" pass; "e1" and "engl" do not.
    return (tag.size() == 2 || tag.size() == 3) &&
           std::all_of(tag.begin(), tag.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; });
}

std::vector<int> TracksOfType(const tools::MediaInfo& info, int32_t type) {
    std::vector<int> tracks;
    // Positions are indexes into info.streams, not counts within one type.
    for (size_t i = 0; i < info.streams.size(); ++i)
        if (info.streams[i].type == type) tracks.push_back(static_cast<int>(i));
    return tracks;
}

// Output formats (by muxer) with a picture that hold one audio stream only.
constexpr std::string_view kOneAudioTrackMuxers[] = {"dv", "vcd", "svcd", "flv", "gif", "swf"};

}  // namespace

std::vector<std::string> FindSubtitleFiles(const std::string& sourcePath) {
    std::vector<std::string> exact, tagged;
    const fs::path source(sourcePath);
    const std::string stem = source.stem().string();
    // A path with no file name finds nothing.
    if (stem.empty()) return {};
    std::error_code ec;
    fs::path folder = source.parent_path();
    // A bare file name has no parent, so the current folder is listed.
    if (folder.empty()) folder = ".";
    // A listing error ends the scan quietly, keeping what was found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string name = path.filename().string();
        if (!IsSubtitleExtension(path.extension().string())) continue;
        // Only the last extension is removed: "film.en.srt" leaves "film.en".
        const std::string rest = path.stem().string();  // the name without the extension
        if (rest.size() < stem.size() || rest.compare(0, stem.size(), stem) != 0) continue;
        const std::string_view tail = std::string_view(rest).substr(stem.size());
        const bool isExact = tail.empty();
        // For "film.mkv": "film.srt" is exact, "film.en.srt" is tagged, and "film.director.srt"
        // and "filmx.srt" are skipped.
        if (!isExact && !(tail.size() > 1 && tail[0] == '.' && IsLanguageTag(tail.substr(1)))) continue;
        std::error_code fileError;
        // This follows links, so a link to a file counts, while a folder with a subtitle name is
        // skipped.
        if (!fs::is_regular_file(path, fileError)) continue;
        // Beside the source as the user named it, so that the list shows the folder they know.
        const std::string full = (source.parent_path() / path.filename()).string();
        (isExact ? exact : tagged).push_back(full);
    }
    // Each group is sorted by full path, and exact matches come before tagged ones.
    std::sort(exact.begin(), exact.end());
    std::sort(tagged.begin(), tagged.end());
    exact.insert(exact.end(), tagged.begin(), tagged.end());
    return exact;
}

std::vector<int> AudioTracksOf(const tools::MediaInfo& info) { return TracksOfType(info, tools::kStreamTypeAudio); }

std::vector<int> SubtitleTracksOf(const tools::MediaInfo& info) {
    return TracksOfType(info, tools::kStreamTypeSubtitle);
}

int32_t DefaultAudioTrack(const tools::MediaInfo& info) {
    const std::vector<int> tracks = AudioTracksOf(info);
    for (size_t i = 0; i < tracks.size(); ++i)
        if (info.streams[static_cast<size_t>(tracks[i])].flags & tools::kStreamFlagDefault)
            return static_cast<int32_t>(i);
    return tracks.empty() ? -1 : 0;
}

bool TakesOneAudioTrack(const catalog::MediaFormat& format) {
    // A format without a picture always holds one audio track.
    if (!format.HasVideo()) return true;
    // Without a muxer, the one for the extension decides.
    const std::string muxer = format.muxer.empty() ? MuxerForExtension(format.extension) : format.muxer;
    return std::find(std::begin(kOneAudioTrackMuxers), std::end(kOneAudioTrackMuxers), muxer) !=
           std::end(kOneAudioTrackMuxers);
}

void ApplyTrackChoices(tools::EncodeParams& params, const ConvertItem& item, const catalog::MediaFormat& format,
                       const std::vector<std::string>& subtitleFiles) {
    const bool firstTracksOnly = (item.jobFlags & kJobFirstTracksOnly) != 0;
    params.noMetadata = (item.jobFlags & kJobNoMetadata) != 0;
    params.firstTracksOnly = firstTracksOnly;
    params.noPrivateTags = (item.jobFlags & kJobNoPrivateTags) != 0;

    // Soft subtitles from files only where the source's own tracks are kept too.
    if (!firstTracksOnly) params.subtitleFiles = subtitleFiles;

    const bool audioOut = format.HasAudio() && !(params.audioFlags & tools::kStreamFlagDisabled);
    const int32_t audioTracks = static_cast<int32_t>(AudioTracksOf(item.sourceInfo).size());
    // The choice is kept only while it fits the source's current audio tracks and one track goes
    // out; otherwise params keeps its audio track.
    if (audioOut && item.audioTrack >= 0 && item.audioTrack < audioTracks &&
        (firstTracksOnly || TakesOneAudioTrack(format)))
        params.audioTrack = item.audioTrack;

    const bool pictureOut = format.HasVideo() && !(params.videoFlags & tools::kStreamFlagDisabled);
    const int32_t ownSubtitles = static_cast<int32_t>(SubtitleTracksOf(item.sourceInfo).size());
    const int32_t choice = item.burnSubtitle;
    // Burning needs a picture that goes out and a choice of 0 or more.
    if (!pictureOut || choice < 0) return;
    // With 2 own tracks and 3 files: choice 1 is own track 1, choice 3 is file 1, and choice 5
    // matches nothing and is dropped.
    if (choice < ownSubtitles) {
        params.burnSubtitle = choice;
    } else if (const size_t file = static_cast<size_t>(choice - ownSubtitles); file < subtitleFiles.size()) {
        // Without the files as soft subtitles the one to burn is passed alone.
        if (firstTracksOnly) {
            params.subtitleFiles = {subtitleFiles[file]};
            // The lone file comes right after the own tracks: with 2 own tracks and choice 3, the
            // list is {file 1} and burnSubtitle is 2.
            params.burnSubtitle = ownSubtitles;
        } else {
            // The full file list is already in params, so the combined number stands.
            params.burnSubtitle = choice;
        }
    }
}

}  // namespace converter
