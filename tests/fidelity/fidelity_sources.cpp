/*
 * Builds the test sources with ffmpeg and reads results back through mediainfo and ffprobe. Helper
 * texts (subtitles, ffmetadata) are written into a clip folder under the build root and passed to
 * MakeClip as extra inputs, so every source carries the same tags from kTitle and its neighbours.
 * The readers run a tool, cut the JSON out of its mixed output and return Qt JSON values; each
 * returns an empty object, array or string when the tool fails or a key is missing. PictureAt
 * pairs ffprobe's size of the first non-cover picture track with one raw RGB frame decoded by
 * ffmpeg, and Picture's tests index that buffer.
 */
#include "fidelity_sources.h"

#include "test_support.h"

#include <QJsonDocument>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fidelitytest {

namespace fs = std::filesystem;
using testsupport::MakeClip;
using testsupport::Run;

// The values mix accented Latin letters, an en dash and CJK characters, so any step that
// mishandles UTF-8 changes the bytes that the checks compare exactly.
const char* const kTitle = "Grüße aus Köln – 日本語";
const char* const kArtist = "Ærøskøbing Ensemble";
const char* const kAlbum = "Sommerlieder";
const char* const kGenre = "Kammermusik";
const char* const kComposer = "Antonín Dvořák";
// Indexed by chapter number in Metadata; only the first title holds non-ASCII text.
const char* const kChapterTitles[3] = {"Anfang – 一", "Mitte", "Schluss"};

namespace {

// The folder is created on every call, so helper files can be written before any clip exists
// there.
std::string ClipDir() {
    fs::path dir = fs::path(testsupport::BuildRoot()) / "test-clips";
    fs::create_directories(dir);
    return dir.string();
}

// A helper file beside the clips, written once.
std::string HelperFile(const std::string& name, const std::string& text) {
    const std::string path = ClipDir() + "/" + name;
    // The current content is compared first: an identical file is left untouched and a stale or
    // missing one is rewritten.
    if (testsupport::ReadFile(path) != text)
        testsupport::WriteFile(path, text);
    return path;
}

// Returns ffmetadata text with the shared tags, a location and a creation time; with chapters set
// it appends three chapters in milliseconds.
std::string Metadata(bool chapters) {
    std::string text = std::string(";FFMETADATA1\ntitle=") + kTitle + "\nartist=" + kArtist + "\nalbum=" + kAlbum +
                       "\nalbum_artist=Die Gruppe\ntrack=3/12\ndisc=1/2\ndate=2011\ngenre=" + kGenre +
                       "\ncomment=Ein Kommentar\ncomposer=" + kComposer +
                       "\ncreation_time=2011-05-01T10:00:00.000000Z\nlocation=+48.8577+002.2950/\n";
    // Each chapter spans one second, e.g. i = 2 gives START=2000 and END=3000 with the title
    // "Schluss".
    for (int i = 0; chapters && i < 3; ++i)
        text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + std::to_string(i * 1000) + "\nEND=" +
                std::to_string(i * 1000 + 1000) + "\ntitle=" + kChapterTitles[i] + "\n";
    return text;
}

std::string Cover() {
    // One 64x64 green frame, stored as PNG by the file's extension.
    return MakeClip("fidelity_cover.png", {"-f", "lavfi", "-i", "color=c=green:s=64x64:d=1", "-frames:v", "1"});
}

QJsonObject Json(const std::vector<std::string>& argv) {
    testsupport::RunResult r = Run(argv);
    // Standard error is mixed in; the document is the part from the first brace.
    const size_t at = r.output.find('{');
    // A failed run or output without a brace gives an empty object, so the callers' value() chains
    // end in empty values.
    if (r.exitCode != 0 || at == std::string::npos)
        return {};
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output.substr(at))).object();
}

}  // namespace

std::string FilmSource() {
    // "Hello" from 0.5 s to 2.5 s; the cut and burn-in tests trace their expected times from this
    // span.
    const std::string srt = HelperFile("fidelity_plain.srt", "1\n00:00:00,500 --> 00:00:02,500\nHello\n\n");
    const std::string ass = HelperFile(
        "fidelity_styled.ass",
        "[Script Info]\nScriptType: v4.00+\nPlayResX: 320\nPlayResY: 240\n\n[V4+ Styles]\n"
        "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, Bold, Italic, "
        "Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, "
        "MarginR, MarginV, Encoding\n"
        "Style: Default,Arial,20,&H00FFFFFF,&H000000FF,&H00000000,&H00000000,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,1\n\n"
        "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
        "Dialogue: 0,0:00:01.00,0:00:02.00,Default,,0,0,0,,Hallo {\\i1}Welt{\\i0}\n");
    const std::string meta = HelperFile("fidelity_film_meta.txt", Metadata(true));
    // Inputs are 0 picture, 1 and 2 the 440 and 880 Hz tones, 3 SRT, 4 ASS, 5 metadata; -attach
    // adds the cover without an input number, so -map_metadata 5 and -map_chapters 5 take tags and
    // chapters from the text. -ac:a:0 2 and -ac:a:1 1 make the first track stereo and the second
    // mono, and the dispositions leave only the first sound track marked default.
    return MakeClip(
        "fidelity_film.mkv",
        {"-f", "lavfi", "-i", "color=c=0x000040:s=320x240:r=25:d=3", "-f", "lavfi", "-i",
         "sine=frequency=440:sample_rate=48000:duration=3", "-f", "lavfi", "-i",
         "sine=frequency=880:sample_rate=48000:duration=3", "-i", srt, "-i", ass, "-i", meta, "-attach", Cover(),
         "-map", "0:v", "-map", "1:a", "-map", "2:a", "-map", "3", "-map", "4", "-map_metadata", "5", "-map_chapters",
         "5", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac:a:0", "2",
         "-ac:a:1", "1", "-c:s", "copy", "-metadata:s:a:0", "language=eng", "-metadata:s:a:0", "title=English – Stereo",
         "-metadata:s:a:1", "language=ger", "-metadata:s:a:1", "title=Deutsch – Mono", "-metadata:s:s:0",
         "language=eng", "-metadata:s:s:0", "title=Plain", "-metadata:s:s:1", "language=ger", "-metadata:s:s:1",
         "title=Gestylt", "-metadata:s:t", "mimetype=image/png", "-metadata:s:t", "filename=cover.png",
         "-disposition:a:0", "default", "-disposition:a:1", "0", "-disposition:s:0", "0", "-disposition:s:1", "0"});
}

std::string SongSource() {
    // The cover is copied in as a picture stream marked attached_pic, which CountStreams leaves
    // out unless pictures is true.
    const std::string meta = HelperFile("fidelity_song_meta.txt", Metadata(false));
    return MakeClip("fidelity_song.flac",
                    {"-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=3", "-i", Cover(), "-i", meta,
                     "-map", "0:a", "-map", "1:v", "-map_metadata", "2", "-c:a", "flac", "-c:v", "copy",
                     "-disposition:v", "attached_pic"});
}

std::string PhoneSource(int rotation) {
    // drawbox fills a 40x40 red square at stored (0,0); location, make, model and title go on the
    // container.
    const std::string plain = MakeClip(
        "fidelity_phone_plain.mov",
        {"-f", "lavfi", "-i", "color=c=black:s=320x180:r=25:d=1,drawbox=x=0:y=0:w=40:h=40:color=red:t=fill", "-f",
         "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=1", "-c:v", "libx264", "-preset", "ultrafast",
         "-pix_fmt", "yuv420p", "-c:a", "aac", "-metadata", "location=+48.8577+002.2950/", "-metadata", "make=Vantrel",
         "-metadata", "model=Phone One", "-metadata", std::string("title=") + kTitle});
    // Any nonzero value is copied without re-encoding and tagged on the first picture stream, e.g.
    // 90 gives fidelity_phone_90.mov.
    if (rotation != 0)
        return MakeClip("fidelity_phone_" + std::to_string(rotation) + ".mov",
                        {"-i", plain, "-map", "0", "-c", "copy", "-map_metadata", "0", "-metadata:s:v:0",
                         "rotate=" + std::to_string(rotation)});
    // ffmpeg 5.1 cannot write a mirror: the first entry of the track's matrix becomes -1.
    const std::string mirrored = ClipDir() + "/fidelity_phone_mirrored.mov";
    // Once written, the mirrored file is reused as it stands.
    if (fs::exists(mirrored))
        return mirrored;
    std::string data = testsupport::ReadFile(plain);
    // The first occurrence of the four letters is taken as the track header's type.
    const size_t tkhd = data.find("tkhd");
    if (tkhd == std::string::npos)
        throw std::runtime_error("no track header in " + plain);
    // The box starts at its four-byte size field just before the type.
    const size_t box = tkhd - 4;
    // The version byte right after the type chooses which of the two offsets the matrix sits at.
    const size_t matrix = box + (data[tkhd + 4] == 1 ? 60 : 48);
    const char minusOne[4] = {'\xff', '\xff', 0, 0};
    // Four bytes are replaced in place, so the file's length and every other offset stay
    // unchanged.
    data.replace(matrix, 4, minusOne, 4);
    // Written under a temporary name and then renamed, so the exists check never finds a
    // half-written file.
    const std::string part = mirrored + ".part";
    std::ofstream(part, std::ios::binary) << data;
    fs::rename(part, mirrored);
    return mirrored;
}

std::string ExtraSubtitleFile() {
    // The name holds a space, single quotes and square brackets, so callers pass a path with such
    // characters.
    return HelperFile("fidelity extra 'quoted', [odd].srt", "1\n00:00:00,200 --> 00:00:01,000\nExtra\n\n");
}

QJsonArray MediaInfoTracks(const std::string& path) {
    // Any failure of the run or a missing level yields an empty array.
    return Json({"mediainfo", "--Output=JSON", path}).value("media").toObject().value("track").toArray();
}

QJsonObject MediaInfoGeneral(const std::string& path) {
    // The first track whose "@type" is General is returned; without one the result is empty.
    for (const QJsonValue& t : MediaInfoTracks(path))
        if (t.toObject().value("@type").toString() == "General")
            return t.toObject();
    return {};
}

// Depth-first over nested objects such as "extra"; values must match exactly, and arrays are not
// entered.
bool MediaInfoHolds(const QJsonObject& track, const std::string& value) {
    const QString wanted = QString::fromStdString(value);
    for (auto it = track.begin(); it != track.end(); ++it) {
        if (it.value().isObject() && MediaInfoHolds(it.value().toObject(), value))
            return true;
        if (it.value().toString() == wanted)
            return true;
    }
    return false;
}

QJsonObject FfProbe(const std::string& path) {
    return Json({"ffprobe", "-v", "error", "-show_streams", "-show_chapters", "-show_format", "-of", "json", path});
}

// Only streams whose attached_pic flag equals pictures count, e.g. the song source gives 0 for
// "video" by default and 1 with pictures true.
int CountStreams(const QJsonObject& probe, const std::string& type, bool pictures) {
    int n = 0;
    for (const QJsonValue& v : probe.value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        const bool picture = s.value("disposition").toObject().value("attached_pic").toInt() == 1;
        if (s.value("codec_type").toString().toStdString() == type && picture == pictures)
            ++n;
    }
    return n;
}

std::string ProbedTag(const QJsonObject& probe, const std::string& key) {
    // Keys match without regard to case; the first matching key in the object's iteration order
    // wins.
    auto find = [&](const QJsonObject& tags) -> std::string {
        for (auto it = tags.begin(); it != tags.end(); ++it)
            if (it.key().compare(QString::fromStdString(key), Qt::CaseInsensitive) == 0)
                return it.value().toString().toStdString();
        return {};
    };
    std::string v = find(probe.value("format").toObject().value("tags").toObject());
    const QJsonArray streams = probe.value("streams").toArray();
    // The first stream is consulted only when the format has no such tag and streams exist.
    if (v.empty() && !streams.isEmpty())
        v = find(streams.first().toObject().value("tags").toObject());
    return v;
}

bool Picture::IsRed(int x, int y) const {
    // Points off the picture answer false, so callers may probe past the edges.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return false;
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return p[0] > 160 && p[1] < 90 && p[2] < 90;
}

// The rectangle is half-open and clamped to the picture, e.g. (0, 120, 320, 240) on 320x240 counts
// the lower half.
int Picture::WhitePixels(int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, width); ++x) {
            const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            n += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    return n;
}

Picture PictureAt(const std::string& path, double seconds) {
    Picture pic;
    // Width and height come from the first picture stream that is not a cover; a cover-only file
    // leaves them 0.
    for (const QJsonValue& v : FfProbe(path).value("streams").toArray()) {
        const QJsonObject s = v.toObject();
        if (s.value("codec_type").toString() == "video" &&
            s.value("disposition").toObject().value("attached_pic").toInt() == 0) {
            pic.width = s.value("width").toInt();
            pic.height = s.value("height").toInt();
            break;
        }
    }
    testsupport::TempDir dir;
    const std::string raw = dir.file("picture.rgb");
    testsupport::RunResult r =
        Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-noautorotate", "-ss", std::to_string(seconds), "-i", path,
             "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", raw});
    const std::string data = testsupport::ReadFile(raw);
    // The byte count must equal width × height × 3, e.g. 320x240 gives 230400; any mismatch or a
    // failed run yields an empty Picture.
    if (r.exitCode != 0 || data.size() != static_cast<size_t>(pic.width) * pic.height * 3)
        return Picture{};
    pic.rgb.assign(data.begin(), data.end());
    return pic;
}

}  // namespace fidelitytest
