// What a conversion keeps of its source: tags, cover art, every sound track, soft
// subtitles, chapters and an upright picture, in each container that can hold them,
// read back with mediainfo and ffprobe; and what the options take away.

#include "fidelity_sources.h"
#include "tulmek_harness.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include <map>

namespace fidelitytest {
namespace {

using tulmektest::RunTulmek;

// Chooses where CheckOutput reads track titles and whether it checks languages: LanguageAndHandler
// reads handler_name, TitleOnly skips the languages.
enum class Names { LanguageAndTitle, LanguageAndHandler, TitleOnly };

// Expected contents of one output container; the counts are compared exactly with ffprobe's
// streams and chapters.
struct Target {
    const char* ext;
    std::vector<std::string> args;  // codecs and format
    bool tags;                      // title, artist, album, genre
    bool musicTags;                 // composer, track number
    bool cover;
    int audioTracks;
    int subtitles;
    int chapters;
    bool creationTime;
    Names names = Names::LanguageAndTitle;
};

// Checks one output against its Target; film says whether one picture track is expected, and
// subtitle forms, languages and track titles are checked only where the counts call for them.
void CheckOutput(const std::string& out, const Target& t, bool film) {
    SCOPED_TRACE(out);
    const QJsonObject general = MediaInfoGeneral(out);
    ASSERT_FALSE(general.isEmpty());
    // AVI and WAV are RIFF files and take the ffprobe branch below.
    const bool riff = std::string(t.ext) == ".avi" || std::string(t.ext) == ".wav";
    if (t.tags && riff) {
        // RIFF INFO names no character set and mediainfo reads it as Latin-1: the bytes
        // are checked with ffprobe.
        const QJsonObject probe = FfProbe(out);
        EXPECT_EQ(ProbedTag(probe, "title"), kTitle);
        EXPECT_EQ(ProbedTag(probe, "artist"), kArtist);
        EXPECT_EQ(ProbedTag(probe, "genre"), kGenre);
    } else if (t.tags) {
        for (const char* value : {kTitle, kArtist, kAlbum, kGenre})
            EXPECT_TRUE(MediaInfoHolds(general, value)) << value;
    } else {
        // Without tags the source's title must be absent from the general track.
        EXPECT_FALSE(MediaInfoHolds(general, kTitle));
    }
    // Compared both ways: a cover must be present exactly when the target holds one.
    EXPECT_EQ(general.value("Cover").toString() == "Yes", t.cover);
    const QJsonObject probe = FfProbe(out);
    if (t.musicTags) {
        EXPECT_TRUE(MediaInfoHolds(general, kComposer));
        // The source's "3/12" must start with 3, whatever form the container writes it in.
        EXPECT_EQ(ProbedTag(probe, "track").substr(0, 1), "3");
    }
    if (t.creationTime) {
        // Only the date part of "2011-05-01T10:00:00..." is compared.
        EXPECT_EQ(ProbedTag(probe, "creation_time").substr(0, 10), "2011-05-01");
    }
    // The cover is never a picture track of its own.
    EXPECT_EQ(CountStreams(probe, "video"), film ? 1 : 0);
    EXPECT_EQ(CountStreams(probe, "audio"), t.audioTracks);
    EXPECT_EQ(CountStreams(probe, "subtitle"), t.subtitles);
    EXPECT_EQ(static_cast<int>(probe.value("chapters").toArray().size()), t.chapters);
    // Only the first title and the third start are checked, the start to within 10 ms of 2 s.
    if (t.chapters == 3) {
        const QJsonArray chapters = probe.value("chapters").toArray();
        EXPECT_EQ(chapters[0].toObject().value("tags").toObject().value("title").toString().toStdString(),
                  kChapterTitles[0]);
        EXPECT_NEAR(chapters[2].toObject().value("start_time").toString().toDouble(), 2.0, 0.01);
    }
    // Text subtitles in the container's own text form, with language and title.
    const std::map<std::string, std::vector<std::string>> forms = {
        {".mkv", {"subrip", "ass"}}, {".mp4", {"mov_text", "mov_text"}}, {".mov", {"mov_text", "mov_text"}},
        {".m4v", {"mov_text", "mov_text"}}, {".webm", {"webvtt", "webvtt"}}};
    // Containers not in the map, such as .avi and the film's .mp3, skip the subtitle checks.
    if (film && forms.count(t.ext)) {
        std::vector<std::string> codecs, languages;
        for (const QJsonValue& v : probe.value("streams").toArray()) {
            const QJsonObject s = v.toObject();
            if (s.value("codec_type").toString() == "subtitle") {
                codecs.push_back(s.value("codec_name").toString().toStdString());
                languages.push_back(s.value("tags").toObject().value("language").toString().toStdString());
            }
        }
        EXPECT_EQ(codecs, forms.at(t.ext));
        if (std::string(t.ext) == ".mkv") {  // subtitles that were off stay off
            for (const QJsonValue& v : probe.value("streams").toArray()) {
                const QJsonObject s = v.toObject();
                if (s.value("codec_type").toString() == "subtitle") {
                    EXPECT_EQ(s.value("disposition").toObject().value("default").toInt(), 0);
                }
            }
        }
        // Both subtitle tracks keep the source's order, English then German.
        EXPECT_EQ(languages, (std::vector<std::string>{"eng", "ger"}));
    }
    if (t.audioTracks == 2) {
        // In the source's order, with language and title.
        std::vector<std::string> languages, titles;
        for (const QJsonValue& v : probe.value("streams").toArray()) {
            const QJsonObject s = v.toObject();
            if (s.value("codec_type").toString() != "audio")
                continue;
            const QJsonObject tags = s.value("tags").toObject();
            languages.push_back(tags.value("language").toString().toStdString());
            titles.push_back(tags.value(t.names == Names::LanguageAndHandler ? "handler_name" : "title")
                                 .toString()
                                 .toStdString());
            // languages has just been pushed, so its size is 1 on the first sound track (stereo
            // expected) and 2 on the second (mono).
            EXPECT_EQ(s.value("channels").toInt(), languages.size() == 1 ? 2 : 1);
            if (std::string(t.ext) == ".mkv") {  // the default mark stays on the first track only
                // The same size test expects default 1 on the first sound track and 0 on the
                // second.
                EXPECT_EQ(s.value("disposition").toObject().value("default").toInt(), languages.size() == 1 ? 1 : 0);
            }
        }
        // For TitleOnly the language tags are not compared; the titles still are.
        if (t.names != Names::TitleOnly) {
            EXPECT_EQ(languages, (std::vector<std::string>{"eng", "ger"}));
        }
        EXPECT_EQ(titles, (std::vector<std::string>{"English – Stereo", "Deutsch – Mono"}));
    }
}

TEST(TulmekFidelity, EachContainerKeepsWhatItHolds) {
    testsupport::TempDir dir;
    // Fields in order: extension, extra arguments, tags, music tags, cover, sound tracks,
    // subtitles, chapters, creation time.
    const std::vector<Target> songTargets = {
        {".mp3", {}, true, true, true, 1, 0, 0, false},
        {".m4a", {}, true, true, true, 1, 0, 0, true},
        {".ogg", {}, true, true, true, 1, 0, 0, false},
        {".flac", {}, true, true, true, 1, 0, 0, false},
        {".wma", {}, true, true, false, 1, 0, 0, false},
        {".wav", {}, true, false, false, 1, 0, 0, false},
    };
    for (const Target& t : songTargets) {
        const std::string out = dir.file(std::string("song") + t.ext);
        // The arguments are -i source, the target's own options, then -y and the output path.
        std::vector<std::string> args{"-i", SongSource()};
        args.insert(args.end(), t.args.begin(), t.args.end());
        args.insert(args.end(), {"-y", out});
        auto r = RunTulmek(args);
        // ASSERT ends the test at the first container that fails to convert.
        ASSERT_EQ(r.exitCode, 0) << t.ext << ": " << r.output;
        CheckOutput(out, t, false);
    }
    const std::vector<std::string> h264{"-vcodec", "libx264", "-preset", "ultrafast"};
    // The film also goes to .mp3, which has no picture track, so film is passed as false for it
    // and only one sound track is expected.
    const std::vector<Target> filmTargets = {
        {".mp4", h264, true, true, true, 2, 2, 3, true, Names::LanguageAndHandler},
        {".mkv", h264, true, true, true, 2, 2, 3, true},
        // The QuickTime form has no track number, composer or cover.
        {".mov", h264, true, false, false, 2, 2, 3, true, Names::LanguageAndHandler},
        {".m4v", {"-f", "ipod", "-vcodec", "libx264", "-preset", "ultrafast"}, true, true, true, 2, 2, 3, true,
         Names::LanguageAndHandler},
        {".avi", {"-vcodec", "mpeg4"}, true, false, false, 2, 0, 0, false, Names::TitleOnly},
        {".webm", {"-b:v", "200k"}, true, true, false, 2, 2, 3, false},
        {".mp3", {}, true, true, true, 1, 0, 3, false},  // ID3 chapter frames
    };
    for (const Target& t : filmTargets) {
        const std::string out = dir.file(std::string("film") + t.ext);
        std::vector<std::string> args{"-i", FilmSource()};
        args.insert(args.end(), t.args.begin(), t.args.end());
        args.insert(args.end(), {"-y", out});
        auto r = RunTulmek(args);
        ASSERT_EQ(r.exitCode, 0) << t.ext << ": " << r.output;
        CheckOutput(out, t, std::string(t.ext) != ".mp3");
    }
}

// Runs Tulmek on `source` with `args` into dir/name and returns the output path.
std::string Convert(const testsupport::TempDir& dir, const std::string& source, const std::string& name,
                    std::vector<std::string> args) {
    // EXPECT rather than ASSERT, so the path is returned even after a failed run and the caller's
    // checks report what is missing.
    const std::string out = dir.file(name);
    // args is a copy, so the caller's list is left unchanged.
    args.insert(args.begin(), {"-i", source});
    args.insert(args.end(), {"-y", out});
    auto r = RunTulmek(args);
    EXPECT_EQ(r.exitCode, 0) << name << ": " << r.output;
    return out;
}

std::vector<std::string> StreamTypes(const QJsonObject& probe) {
    // Every stream's type in ffprobe's order, covers included.
    std::vector<std::string> types;
    for (const QJsonValue& v : probe.value("streams").toArray())
        types.push_back(v.toObject().value("codec_type").toString().toStdString());
    return types;
}

TEST(TulmekFidelity, BareOutputHasOnlyOnePictureAndOneSound) {
    testsupport::TempDir dir;
    // -nometadata and -firsttracks leave one picture and one sound track, with no chapters, source
    // tags or cover.
    const std::string film = Convert(dir, FilmSource(), "bare.mkv",
                                     {"-nometadata", "-firsttracks", "-vcodec", "libx264", "-preset", "ultrafast",
                                      "-title", "Mein Titel"});
    QJsonObject probe = FfProbe(film);
    EXPECT_EQ(StreamTypes(probe), (std::vector<std::string>{"video", "audio"}));
    // Stream 1 is the sound track after the picture; 2 channels means the English default track
    // was kept.
    EXPECT_EQ(probe.value("streams").toArray()[1].toObject().value("channels").toInt(), 2);  // the default track
    EXPECT_TRUE(probe.value("chapters").toArray().isEmpty());
    EXPECT_EQ(ProbedTag(probe, "title"), "Mein Titel");  // the command line's tags are still written
    EXPECT_EQ(ProbedTag(probe, "artist"), "");
    EXPECT_NE(MediaInfoGeneral(film).value("Cover").toString(), "Yes");

    // A song into MP3 with -nometadata keeps only its sound; the cover stream goes too.
    const std::string song = Convert(dir, SongSource(), "bare.mp3", {"-nometadata"});
    probe = FfProbe(song);
    EXPECT_EQ(StreamTypes(probe), (std::vector<std::string>{"audio"}));
    EXPECT_FALSE(MediaInfoHolds(MediaInfoGeneral(song), kTitle));
}

TEST(TulmekFidelity, CommandLineTagsWinOverTheSources) {
    testsupport::TempDir dir;
    for (const char* ext : {".mp3", ".m4a", ".ogg"}) {
        // Title and album come from the command line; the artist is not given and stays as in the
        // source.
        const std::string out = Convert(dir, SongSource(), std::string("mine") + ext,
                                        {"-title", "Eigener Titel", "-album", "Andere Lieder", "-track", "7"});
        const QJsonObject general = MediaInfoGeneral(out);
        EXPECT_TRUE(MediaInfoHolds(general, "Eigener Titel")) << ext;
        EXPECT_TRUE(MediaInfoHolds(general, "Andere Lieder")) << ext;
        EXPECT_FALSE(MediaInfoHolds(general, kTitle)) << ext;
        EXPECT_TRUE(MediaInfoHolds(general, kArtist)) << ext;
        // The track number "7" replaces the source's "3/12".
        EXPECT_EQ(ProbedTag(FfProbe(out), "track").substr(0, 1), "7") << ext;
    }
}

TEST(TulmekFidelity, OneTrackTargetTakesTheTrackAsked) {
    testsupport::TempDir dir;
    struct Case {
        std::vector<std::string> args;
        int channels;
    };
    // With no option or -atrack 0 the stereo track is taken, with -atrack 1 the mono one. The
    // output names come from the argument count and channels: track02.mp3, track21.mp3,
    // track22.mp3.
    for (const Case& c : {Case{{}, 2}, Case{{"-atrack", "1"}, 1}, Case{{"-atrack", "0"}, 2}}) {
        const std::string out = Convert(dir, FilmSource(), "track" + std::to_string(c.args.size()) + std::to_string(c.channels) + ".mp3",
                                        c.args);
        const QJsonObject probe = FfProbe(out);
        ASSERT_EQ(CountStreams(probe, "audio"), 1);
        EXPECT_EQ(probe.value("streams").toArray()[0].toObject().value("channels").toInt(), c.channels);
    }
    // Into a container that holds several, -firsttracks keeps the one chosen the same way.
    const std::string mkv = Convert(dir, FilmSource(), "first.mkv",
                                    {"-firsttracks", "-atrack", "1", "-vcodec", "libx264", "-preset", "ultrafast"});
    const QJsonObject probe = FfProbe(mkv);
    EXPECT_EQ(CountStreams(probe, "video"), 1);
    EXPECT_EQ(CountStreams(probe, "subtitle"), 0);
    ASSERT_EQ(CountStreams(probe, "audio"), 1);
    EXPECT_EQ(probe.value("streams").toArray()[1].toObject().value("channels").toInt(), 1);

    const std::string missing = dir.file("missing.mp3");
    // The film has sound tracks 0 and 1 only, so 2 is out of range: exit code 1, a message naming
    // the option, and no output file.
    auto r = RunTulmek({"-i", FilmSource(), "-atrack", "2", "-y", missing});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("-atrack 2"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(TulmekFidelity, NewOptionsRefuseBadValues) {
    testsupport::TempDir dir;
    for (const auto& bad : std::vector<std::vector<std::string>>{
             {"-atrack", "x"}, {"-atrack", "-1"}, {"-burnsub", ""}, {"-subfile", ""}, {"-burnsub", "1.5"}}) {
        std::vector<std::string> args{"-i", FilmSource()};
        args.insert(args.end(), bad.begin(), bad.end());
        args.insert(args.end(), {"-y", dir.file("bad.mkv")});
        auto r = RunTulmek(args);
        EXPECT_EQ(r.exitCode, 2) << bad[0] << " " << bad[1];
        EXPECT_NE(r.output.find(bad[0]), std::string::npos) << r.output;
    }
}

TEST(TulmekFidelity, LocationAndDeviceTagsLeftOutOnRequest) {
    testsupport::TempDir dir;
    // Both runs use the 90 degree phone clip; only -noprivatetags differs.
    const std::string kept = Convert(dir, PhoneSource(90), "kept.mov", {"-vcodec", "libx264", "-preset", "ultrafast"});
    const std::string bare = Convert(dir, PhoneSource(90), "bare.mov",
                                     {"-noprivatetags", "-vcodec", "libx264", "-preset", "ultrafast"});
    QJsonObject probe = FfProbe(kept);
    EXPECT_EQ(ProbedTag(probe, "location"), "+48.8577+002.2950/");
    EXPECT_EQ(ProbedTag(probe, "make"), "Vantrel");
    EXPECT_EQ(ProbedTag(probe, "model"), "Phone One");
    probe = FfProbe(bare);
    EXPECT_EQ(ProbedTag(probe, "location"), "");
    EXPECT_EQ(ProbedTag(probe, "make"), "");
    EXPECT_EQ(ProbedTag(probe, "model"), "");
    // Leaving out location and device tags still keeps the title.
    EXPECT_EQ(ProbedTag(probe, "title"), kTitle);
    EXPECT_FALSE(MediaInfoHolds(MediaInfoGeneral(bare), "Phone One"));
}

TEST(TulmekFidelity, CutShiftsAndTrimsChaptersAndSubtitles) {
    testsupport::TempDir dir;
    // The cut runs from 1.5 s to 2.5 s of the source. Chapter 0 to 1 s falls outside; "Mitte" 1 to
    // 2 s becomes 0 to 0.5 s, and "Schluss" 2 to 3 s becomes 0.5 to 1.0 s, ending with the cut.
    const std::string out = Convert(dir, FilmSource(), "cut.mkv",
                                    {"-ss", "0:00:01.500", "-t", "0:00:01.000", "-vcodec", "libx264", "-preset",
                                     "ultrafast"});
    const QJsonObject probe = FfProbe(out);
    const QJsonArray chapters = probe.value("chapters").toArray();
    ASSERT_EQ(chapters.size(), 2);
    auto at = [&](int i, const char* key) { return chapters[i].toObject().value(key).toString().toDouble(); };
    EXPECT_NEAR(at(0, "start_time"), 0.0, 0.01);
    EXPECT_NEAR(at(0, "end_time"), 0.5, 0.01);
    EXPECT_NEAR(at(1, "start_time"), 0.5, 0.01);
    EXPECT_NEAR(at(1, "end_time"), 1.0, 0.01);
    EXPECT_EQ(chapters[0].toObject().value("tags").toObject().value("title").toString().toStdString(), "Mitte");
    EXPECT_EQ(chapters[1].toObject().value("tags").toObject().value("title").toString().toStdString(), "Schluss");
    // "Hello" (0.5 s to 2.5 s) now runs from the start to the end of the cut.
    testsupport::TempDir srt;
    const std::string text = srt.file("cut.srt");
    // The first subtitle track, the SRT one, is extracted to a file for reading.
    ASSERT_EQ(testsupport::Run({"ffmpeg", "-v", "error", "-nostdin", "-y", "-i", out, "-map", "0:s:0", text}).exitCode, 0);
    // (to within the few milliseconds the muxer moves the whole file by)
    EXPECT_NE(testsupport::ReadFile(text).find("00:00:00,00"), std::string::npos) << testsupport::ReadFile(text);
    EXPECT_NE(testsupport::ReadFile(text).find(" --> 00:00:01,00"), std::string::npos) << testsupport::ReadFile(text);
}

TEST(TulmekFidelity, RotatedPicturesComeOutUpright) {
    testsupport::TempDir dir;
    struct Case {
        int rotation;  // 0: mirrored
        std::vector<std::string> size;
        int width, height;
        int redX, redY;  // a point inside the red square of the upright picture
    };
    // Where the square lands is where the ffmpeg program and players put it.
    for (const Case& c : {Case{90, {}, 180, 320, 20, 300}, Case{270, {}, 180, 320, 160, 20},
                          Case{0, {}, 320, 180, 300, 20}, Case{90, {"-s", "90x160"}, 90, 160, 10, 150}}) {
        SCOPED_TRACE(c.rotation);
        std::vector<std::string> args{"-vcodec", "libx264", "-preset", "ultrafast"};
        args.insert(args.end(), c.size.begin(), c.size.end());
        const std::string out =
            Convert(dir, PhoneSource(c.rotation), "upright" + std::to_string(c.rotation) + std::to_string(c.size.size()) + ".mp4", args);
        // 0.2 s is inside the 1 s phone clip.
        const Picture pic = PictureAt(out, 0.2);
        EXPECT_EQ(pic.width, c.width);
        EXPECT_EQ(pic.height, c.height);
        EXPECT_TRUE(pic.IsRed(c.redX, c.redY));
        // The point mirrored across the width must not be red, e.g. (159, 300) for the 90 case,
        // which rules out a flipped picture.
        EXPECT_FALSE(pic.IsRed(c.width - 1 - c.redX, c.redY));
        for (const QJsonValue& t : MediaInfoTracks(out)) {
            const QJsonObject track = t.toObject();
            if (track.value("@type").toString() == "Video") {
                // An absent Rotation reads as "0", so either no rotation field or a zero one
                // passes.
                EXPECT_DOUBLE_EQ(track.value("Rotation").toString("0").toDouble(), 0.0);
            }
        }
    }
}

TEST(TulmekFidelity, BurntInSubtitleShowsOnlyWhileItIsOn) {
    testsupport::TempDir dir;
    const std::string extra = ExtraSubtitleFile();
    struct Case {
        std::vector<std::string> args;
        double on, off;  // output times where the text shows and where it does not
        int softTracks;
    };
    // SRT track 0 ("Hello" 0.5 to 2.5 s) is on at 1.0 s and gone at 2.8 s; after -ss 1 it shows
    // until output 1.5 s, so 0.5 on and 1.8 off; the extra file becomes track 2 ("Extra" 0.2 to
    // 1.0 s). The burnt track is no longer a soft track, so one or two of them remain.
    for (const Case& c : {Case{{"-burnsub", "0"}, 1.0, 2.8, 1},
                          Case{{"-ss", "0:00:01.000", "-burnsub", "0"}, 0.5, 1.8, 1},
                          Case{{"-subfile", extra, "-burnsub", "2"}, 0.5, 1.5, 2}}) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-vcodec", "libx264", "-preset", "ultrafast", "-crf", "10"});
        const std::string out = Convert(dir, FilmSource(), "burnt" + std::to_string(c.args.size()) + ".mkv", args);
        const Picture on = PictureAt(out, c.on);
        const Picture off = PictureAt(out, c.off);
        ASSERT_EQ(on.width, 320);
        // The text is drawn in the lower half of the 320x240 picture, where more than 30
        // near-white pixels are expected.
        EXPECT_GT(on.WhitePixels(0, 120, 320, 240), 30) << c.args[0];
        // The background is dark blue, so no near-white pixel may appear anywhere once the text is
        // off.
        EXPECT_EQ(off.WhitePixels(0, 0, 320, 240), 0) << c.args[0];
        EXPECT_EQ(CountStreams(FfProbe(out), "subtitle"), c.softTracks) << c.args[0];
    }
}

TEST(TulmekFidelity, SubtitleFilesFollowTheSourcesTracks) {
    testsupport::TempDir dir;
    // none.srt is never written, and the expected list holds three tracks, so the missing file
    // adds no track while the run must still exit 0.
    const std::string out = Convert(dir, FilmSource(), "extra.mkv",
                                    {"-subfile", ExtraSubtitleFile(), "-subfile", dir.file("none.srt"), "-vcodec",
                                     "libx264", "-preset", "ultrafast"});
    std::vector<std::string> codecs;
    for (const QJsonValue& v : FfProbe(out).value("streams").toArray())
        if (v.toObject().value("codec_type").toString() == "subtitle")
            codecs.push_back(v.toObject().value("codec_name").toString().toStdString());
    // The added file follows the source's own SRT and ASS tracks.
    EXPECT_EQ(codecs, (std::vector<std::string>{"subrip", "ass", "subrip"}));
}

}  // namespace
}  // namespace fidelitytest
