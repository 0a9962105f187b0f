/*
 * Picks the muxer for an output file and answers what that muxer can hold. A muxer named by the
 * caller is looked up directly. Otherwise the lower-cased file extension is matched against a
 * fixed table, and only then is libavformat's own guess by file name tried. The other functions
 * take a non-null muxer and inspect it by short name: whether it gets video or audio, whether an
 * .mp4 must switch to the 3gp muxer for its codecs, and which muxer options a target format needs.
 */
#include "container.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>

namespace tulmek {
namespace {

// Our own table: av_guess_format picks svcd for .vob and odd muxers for some others.
struct ExtensionRow {
    std::string_view extension;
    std::string_view muxer;
};

// A linear scan keeps the first row whose extension equals the lower-cased one, so each extension
// is listed once; for example "Song.M4A" yields the ipod muxer.
constexpr ExtensionRow kExtensions[] = {
    {".3g2", "3g2"},  {".3gp", "3gp"},      {".aac", "adts"},    {".ac3", "ac3"},   {".aif", "aiff"},
    {".aiff", "aiff"}, {".amr", "amr"},     {".asf", "asf"},     {".au", "au"},     {".avi", "avi"},
    {".bmp", "image2"}, {".dv", "dv"},      {".flac", "flac"},   {".flv", "flv"},   {".gif", "gif"},
    {".gsm", "wav"},  {".jpeg", "image2"},  {".jpg", "image2"},  {".m2ts", "mpegts"}, {".m4a", "ipod"},
    {".m4v", "mp4"},  {".mkv", "matroska"}, {".mka", "matroska"}, {".mmf", "mmf"},  {".mov", "mov"},
    {".mp2", "mp2"},  {".mp3", "mp3"},      {".mp4", "mp4"},     {".mpeg", "mpeg"}, {".mpg", "mpeg"},
    {".oga", "ogg"},  {".ogg", "ogg"},      {".ogv", "ogg"},     {".png", "image2"}, {".swf", "swf"},
    {".ts", "mpegts"}, {".vob", "vob"},     {".wav", "wav"},     {".webm", "webm"}, {".wma", "asf"},
    {".wmv", "asf"},
};

// Containers whose default video codec stands for cover art.
constexpr std::string_view kAudioOnly[] = {"mp3", "flac", "aiff"};

std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // The cast to unsigned char keeps tolower defined for bytes above 127; a path without a dot,
    // such as "out", yields an empty string that matches no row.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// A null format matches no name, so a failed lookup can be passed in without a check.
bool NameIs(const AVOutputFormat* format, std::string_view name) { return format && name == format->name; }

}  // namespace

const AVOutputFormat* ResolveMuxer(const std::string& muxerName, const std::string& outputPath, std::string* error) {
    if (!muxerName.empty()) {
        const AVOutputFormat* format = av_guess_format(muxerName.c_str(), nullptr, nullptr);
        if (!format)
            *error = "unknown output format '" + muxerName + "'";
        return format;
    }
    const std::string ext = LowerExtension(outputPath);
    for (const ExtensionRow& row : kExtensions)
        if (row.extension == ext)
            return av_guess_format(std::string(row.muxer).c_str(), nullptr, nullptr);
    const AVOutputFormat* format = av_guess_format(nullptr, outputPath.c_str(), nullptr);
    if (!format)
        *error = "cannot tell the output format from the name '" + outputPath + "'; give -f";
    return format;
}

bool MuxerTakesVideo(const AVOutputFormat* format) {
    if (format->video_codec == AV_CODEC_ID_NONE)
        return false;
    return std::none_of(std::begin(kAudioOnly), std::end(kAudioOnly),
                        [format](std::string_view n) { return NameIs(format, n); });
}

bool MuxerTakesAudio(const AVOutputFormat* format) {
    return format->audio_codec != AV_CODEC_ID_NONE && !IsPictureMuxer(format);
}

bool IsPictureMuxer(const AVOutputFormat* format) { return NameIs(format, "image2"); }

const AVOutputFormat* FitMuxerToCodecs(const AVOutputFormat* format, const std::vector<AVCodecID>& codecs,
                                       std::vector<std::string>* notes) {
    if (!NameIs(format, "mp4"))
        return format;
    // avformat_query_codec answers 1 for a codec the muxer takes, 0 for one it refuses and a
    // negative value when it cannot tell; only a definite refusal by mp4 together with a definite
    // acceptance by 3gp switches muxers, and the first such codec decides, adding a single note.
    const AVOutputFormat* threeGpp = av_guess_format("3gp", nullptr, nullptr);
    for (AVCodecID id : codecs) {
        if (avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL) == 0 && threeGpp &&
            avformat_query_codec(threeGpp, id, FF_COMPLIANCE_NORMAL) == 1) {
            notes->push_back(std::string("the mp4 format cannot hold ") + avcodec_get_name(id) +
                             "; the file is written in its 3GPP form");
            return threeGpp;
        }
    }
    return format;
}

// Options are key/value strings for the muxer; any muxer not named below gets an empty list.
OptionList MuxerDefaults(const AVOutputFormat* format) {
    if (NameIs(format, "vcd"))
        return {{"packetsize", "2324"}, {"muxrate", "1411200"}, {"preload", "440000"}};
    if (NameIs(format, "svcd"))
        return {{"packetsize", "2324"}};
    if (NameIs(format, "dvd"))
        return {{"packetsize", "2048"}, {"muxrate", "10080000"}};
    if (IsPictureMuxer(format))
        return {{"update", "1"}};
    if (NameIs(format, "mp3"))
        return {{"id3v2_version", "3"}};  // the ID3 version most players read
    return {};
}

}  // namespace tulmek
