// The source's tracks as a conversion chooses among them: subtitle files beside
// the source, the one-track targets, and what an item's choices and the settings'
// leave-out switches add to the encoding parameters and the command line.
#include "common/tools/encode_command.h"
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/media_format.h"
#include "converter/worker/convert_thread.h"
#include "converter/worker/headless_host.h"
#include "converter/worker/source_tracks.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>

using namespace converter;
namespace fs = std::filesystem;

namespace {

// Video streams get a plain size and frame rate, and audio streams a channel count and sample
// rate. Other types carry only type, language, title and flags.
tools::MediaStream Stream(int32_t type, const char* language = "", const char* title = "", uint32_t flags = 0) {
    tools::MediaStream s;
    s.type = type;
    s.language = language;
    s.title = title;
    s.flags = flags;
    if (type == tools::kStreamTypeVideo) {
        s.width = 640;
        s.height = 360;
        s.frameRateNum = 25;
        s.frameRateDen = 1;
    }
    if (type == tools::kStreamTypeAudio) {
        s.channels = 2;
        s.sampleRate = 48000;
    }
    return s;
}

// A film: video, English and German audio (German the default), an English
// subtitle track and a cover picture.
tools::MediaInfo Film() {
    // Stream indices are 0 video, 1 English audio, 2 German audio, 3 subtitle and 4 cover.
    // streamCount is set to match the list before ClassifyStreams runs over it.
    tools::MediaInfo info;
    info.streams = {Stream(tools::kStreamTypeVideo), Stream(tools::kStreamTypeAudio, "eng", "Main"),
                    Stream(tools::kStreamTypeAudio, "ger", "Deutsch", tools::kStreamFlagDefault),
                    Stream(tools::kStreamTypeSubtitle, "eng"), Stream(tools::kStreamTypeCoverPicture)};
    info.streamCount = 5;
    tools::ClassifyStreams(info);
    return info;
}

catalog::PresetPtr PresetOf(const catalog::FormatCatalog& cat, const char* format) {
    // Each id passed must exist in the built-in catalogue, since FindFormat's result is
    // dereferenced directly.
    return cat.FindFormat(format)->DefaultPresetOrNone();
}

}  // namespace

TEST(SourceTracks, SubtitleFilesBesideTheSource) {
    testsupport::TempDir dir;
    // The stem starts with a dash and holds quotes and non-ASCII letters; the expected list below
    // shows that such a stem still matches.
    const std::string stem = "-Film \"Grüße\" 東京";
    const std::string source = dir.file(stem + ".mkv");
    std::ofstream(source) << "x";
    // Only the bare stem, or a two- or three-letter tag, before .srt, .ass or .vtt is expected to
    // match. ".english", a "2" after the stem, .txt, a tag with a digit and another stem's file
    // are not.
    for (const std::string& name : {stem + ".srt", stem + ".ASS", stem + ".en.srt", stem + ".ger.vtt",
                                   stem + ".english.srt", stem + "2.srt", stem + ".txt", stem + ".de.txt",
                                   std::string("other.srt"), stem + ".e1.ssa"})
        std::ofstream(dir.file(name)) << "1\n";
    // A directory carrying a subtitle name is skipped.
    fs::create_directory(dir.file(stem + ".vtt"));  // a folder is no file
    // Expected order: bare names first, with "ASS" before "srt" in byte order, then tagged names.
    EXPECT_EQ(FindSubtitleFiles(source),
              (std::vector<std::string>{dir.file(stem + ".ASS"), dir.file(stem + ".srt"), dir.file(stem + ".en.srt"),
                                        dir.file(stem + ".ger.vtt")}));
    // A source in a missing folder yields an empty list rather than failing.
    EXPECT_TRUE(FindSubtitleFiles(dir.file("missing/film.mkv")).empty());
    // other.srt is found for other.mkv even though other.mkv itself was never created.
    EXPECT_TRUE(FindSubtitleFiles(dir.file("other.mkv")).size() == 1);
}

TEST(SourceTracks, TracksDefaultsAndOneTrackTargets) {
    const tools::MediaInfo film = Film();
    // The track lists hold stream indices, but DefaultAudioTrack gives a position among the audio
    // tracks. The flagged German stream 2 is therefore 1.
    EXPECT_EQ(AudioTracksOf(film), (std::vector<int>{1, 2}));
    EXPECT_EQ(SubtitleTracksOf(film), (std::vector<int>{3}));
    EXPECT_EQ(DefaultAudioTrack(film), 1);
    tools::MediaInfo plain = film;
    plain.streams[2].flags = 0;
    // Without a default flag the first audio track, 0, is taken; with no streams the result is -1.
    EXPECT_EQ(DefaultAudioTrack(plain), 0);
    EXPECT_EQ(DefaultAudioTrack(tools::MediaInfo{}), -1);

    auto cat = catalog::MakeBuiltInCatalog();
    // These formats are expected to take a single audio track; those in the next list take
    // several.
    for (const char* id : {"MC_mp3", "MC_wav", "MC_flac", "MC_wma", "MC_aac", "MC_m4a", "MC_dv", "MC_vcd", "MC_svcd",
                           "MC_flv", "MC_gif", "MC_swf"})
        EXPECT_TRUE(TakesOneAudioTrack(*cat->FindFormat(id))) << id;
    for (const char* id : {"MC_mkv", "MC_mp4", "MC_mov", "MC_avi", "MC_webm", "MC_ts", "MC_ogv", "MC_dvd", "MC_iPhone",
                           "MC_3gp"})
        EXPECT_FALSE(TakesOneAudioTrack(*cat->FindFormat(id))) << id;
    // Both keep switches on with the third off give no flag. Both off with the third on give all
    // three leave-out flags.
    EXPECT_EQ(LeaveOutFlags(true, true, false), 0u);
    EXPECT_EQ(LeaveOutFlags(false, false, true), kJobNoMetadata | kJobFirstTracksOnly | kJobNoPrivateTags);
}

TEST(SourceTracks, ChoicesReachTheParametersWhereTheyApply) {
    // With the film's one subtitle track, burn choices 0, 1 and 2 name that track, film.srt and
    // film.de.srt in that order.
    const std::vector<std::string> files = {"/v/film.srt", "/v/film.de.srt"};
    const struct {
        const char* what;
        const char* format;
        uint32_t jobFlags;
        int32_t audioTrack, burnSubtitle;
        bool noMetadata, firstTracks, noPrivate;
        int32_t wantTrack, wantBurn;
        std::vector<std::string> wantFiles;
    } cases[] = {
        {"everything kept", "MC_mkv", 0, -1, -1, false, false, false, -1, -1, files},
        {"switches", "MC_mkv", kJobNoMetadata | kJobNoPrivateTags, -1, -1, true, false, true, -1, -1, files},
        {"a track choice means nothing where all are kept", "MC_mkv", 0, 0, -1, false, false, false, -1, -1, files},
        {"a one-track target takes the choice", "MC_mp3", 0, 0, -1, false, false, false, 0, -1, files},
        {"first tracks only: the choice and no files", "MC_mkv", kJobFirstTracksOnly, 1, -1, false, true, false, 1, -1,
         {}},
        {"a track the source lacks is dropped", "MC_mp3", 0, 2, -1, false, false, false, -1, -1, files},
        {"the source's own subtitles burnt", "MC_mp4", 0, -1, 0, false, false, false, -1, 0, files},
        {"a file burnt", "MC_mp4", 0, -1, 2, false, false, false, -1, 2, files},
        {"a file burnt with first tracks only comes alone", "MC_mp4", kJobFirstTracksOnly, -1, 2, false, true, false,
         -1, 1, {"/v/film.de.srt"}},
        {"nothing to burn into without a picture", "MC_mp3", 0, -1, 0, false, false, false, -1, -1, files},
        {"a burn choice beyond the tracks is dropped", "MC_mp4", 0, -1, 3, false, false, false, -1, -1, files},
    };
    auto cat = catalog::MakeBuiltInCatalog();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ConvertItem item;
        item.sourcePath = "/v/film.mkv";
        item.sourceInfo = Film();
        item.jobFlags = c.jobFlags;
        item.audioTrack = c.audioTrack;
        item.burnSubtitle = c.burnSubtitle;
        catalog::MediaFormat& format = *cat->FindFormat(c.format);
        tools::EncodeParams params;
        // The preset's parameters are built first, so each case checks only what ApplyTrackChoices
        // sets on top of them.
        ASSERT_TRUE(catalog::BuildEncodeParams(format, params, *PresetOf(*cat, c.format), item.sourceInfo));
        // With first tracks only, the burnt file 2 is the only file kept, so it is renumbered to
        // 1, just after the one subtitle track. An audio choice of 2 lies past the film's two
        // audio tracks and becomes -1.
        ApplyTrackChoices(params, item, format, files);
        EXPECT_EQ(params.noMetadata, c.noMetadata);
        EXPECT_EQ(params.firstTracksOnly, c.firstTracks);
        EXPECT_EQ(params.noPrivateTags, c.noPrivate);
        EXPECT_EQ(params.audioTrack, c.wantTrack);
        EXPECT_EQ(params.burnSubtitle, c.wantBurn);
        EXPECT_EQ(params.subtitleFiles, c.wantFiles);
    }
}

namespace {

// Stands in for the encoder: records its arguments, one a line, and writes a byte
// to the file after "-y", so that the conversion succeeds.
std::string FakeEncoder(const testsupport::TempDir& dir, const std::string& record) {
    // The script gets the same name as the real tool but lives in the scratch folder.
    const std::string path = dir.file("Tulmek");
    // The script empties the record and appends each argument on its own line. It remembers the
    // argument after -y as the output path and writes one byte there, so the item can end as
    // succeeded.
    std::ofstream(path) << "#!/bin/sh\n"
                           ": > '" + record + "'\n"
                           "out=\nnext=0\n"
                           "for a in \"$@\"; do\n"
                           "  printf '%s\\n' \"$a\" >> '" + record + "'\n"
                           "  if [ $next = 1 ]; then out=$a; next=0; fi\n"
                           "  [ \"$a\" = -y ] && next=1\n"
                           "done\n"
                           "printf x > \"$out\"\n";
    // Without execute permission the worker could not start the script.
    fs::permissions(path, fs::perms::owner_all);
    return path;
}

std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    // Arguments come back in the order the encoder received them, one per line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The encoder's arguments for one file converted with the leave-out flags given.
std::vector<std::string> ConvertedWith(uint32_t leaveOut, const std::function<void(ConvertItem&)>& setup = {}) {
    // dir holds the source, the sidecar film.srt, the fake encoder and its record; out is the
    // output folder. Both prefixes are masked below.
    testsupport::TempDir dir, out;
    const std::string record = dir.file("args");
    const std::string source = dir.file("film.mkv");
    // The source is a single byte; its tracks come from Film(), assigned to the item after
    // AddSource.
    std::ofstream(source) << "x";
    std::ofstream(dir.file("film.srt")) << "1\n";
    auto cat = catalog::MakeBuiltInCatalog();
    HeadlessConvertHost host;
    host.outputFolder = out.path().string();
    host.preset = PresetOf(*cat, "MC_mkv");
    host.leaveOut = leaveOut;
    ConvertItem& item = host.AddSource(source);
    item.sourceInfo = Film();
    if (setup) setup(item);
    // Only the encoder path is given; the other two tool paths are empty.
    CConvertThread thread(host, WorkerTools{FakeEncoder(dir, record), "", ""});
    // A batch that fails to start returns no arguments, which the caller's emptiness check turns
    // into a failure.
    if (!thread.StartBatch()) return {};
    QElapsedTimer timer;
    timer.start();
    while (!host.batchDone && timer.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(host.row(0).item->status, kStatusSucceeded);
    std::vector<std::string> args = Lines(record);
    // The runner's own context number differs from run to run.
    if (auto context = std::find(args.begin(), args.end(), "-context"); context != args.end() && context + 1 != args.end())
        args.erase(context, context + 2);
    // Paths of this run's folders say nothing about the options.
    for (std::string& a : args) {
        // Replacing the run's folder prefixes makes the paths comparable between runs; for
        // example, the sidecar's full path becomes "<in>/film.srt".
        if (a.rfind(dir.path().string(), 0) == 0) a = "<in>" + a.substr(dir.path().string().size());
        if (a.rfind(out.path().string(), 0) == 0) a = "<out>" + a.substr(out.path().string().size());
    }
    return args;
}

}  // namespace

// With both keep settings off the encoder gets the command line of a converter
// that keeps nothing, plus the two switches; with them on, no option at all.
TEST(SourceTracks, TheWorkerPassesTheSettingsToTheEncoder) {
    // Leave-out 0 keeps metadata and all tracks, so none of the switches or choices appears.
    const std::vector<std::string> kept = ConvertedWith(0);
    ASSERT_FALSE(kept.empty());
    auto has = [](const std::vector<std::string>& args, const std::string& a) {
        return std::find(args.begin(), args.end(), a) != args.end();
    };
    for (const char* option : {"-nometadata", "-firsttracks", "-noprivatetags", "-atrack", "-burnsub"})
        EXPECT_FALSE(has(kept, option)) << option;
    // The subtitle file beside the source joins as a track.
    const auto sub = std::find(kept.begin(), kept.end(), "-subfile");
    ASSERT_NE(sub, kept.end());
    EXPECT_EQ(*(sub + 1), "<in>/film.srt");

    // Leaving out metadata and keeping only first tracks drops the -subfile pair and adds the two
    // switches just before -y, the output argument. Every other argument must match the kept
    // run's.
    std::vector<std::string> bare = ConvertedWith(kJobNoMetadata | kJobFirstTracksOnly);
    std::vector<std::string> expected = kept;
    // Both finds locate the same -subfile, so the option and its value are removed together.
    expected.erase(std::find(expected.begin(), expected.end(), "-subfile"), std::find(expected.begin(), expected.end(), "-subfile") + 2);
    const auto y = std::find(expected.begin(), expected.end(), "-y");
    expected.insert(y, {"-nometadata", "-firsttracks"});
    EXPECT_EQ(bare, expected);

    // The row's choices: German for an MKV of first tracks, the file burnt in.
    const std::vector<std::string> chosen = ConvertedWith(kJobFirstTracksOnly, [](ConvertItem& item) {
        item.audioTrack = 0;
        item.burnSubtitle = 1;
    });
    const auto atrack = std::find(chosen.begin(), chosen.end(), "-atrack");
    ASSERT_NE(atrack, chosen.end());
    EXPECT_EQ(*(atrack + 1), "0");
    const auto burn = std::find(chosen.begin(), chosen.end(), "-burnsub");
    ASSERT_NE(burn, chosen.end());
    EXPECT_EQ(*(burn + 1), "1");
    EXPECT_TRUE(has(chosen, "<in>/film.srt"));
}
