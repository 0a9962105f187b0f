/*
 * Checks that BuildEncodeCommand and BuildProbeCommand render EncodeParams into one command-line
 * string with a fixed option order, default values left out and every text value quoted. Table
 * tests start from a base EncodeParams, apply a setup lambda and compare the exact text between
 * the quoted tool and the trailing output. Round-trip tests feed the result to
 * platform::SplitCommandLine to show that awkward file names and tags come back as single
 * arguments. The fixture makes a Presets folder holding only slow.preset and aac_hq.preset, which
 * decides which preset names are found.
 */
#include "common/tools/encode_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/command_line.h"
#include "test_support.h"

using namespace tools;
using Args = std::vector<std::string>;

namespace {

// Only appears, quoted, at the front of the command lines; nothing is run.
const std::string kTool = "/opt/vantrel/Orvane/Tulmek";

class EncodeCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        presets_ = dir_.file("Presets");
        std::filesystem::create_directories(presets_);
        // Only the paths of these files show up in the expected command lines, never their
        // contents.
        std::ofstream(presets_ + "/slow.preset") << "coder=1\n";
        std::ofstream(presets_ + "/aac_hq.preset") << "b=192k\n";
    }
    std::string Build(const EncodeParams& p) const { return BuildEncodeCommand(kTool, presets_, p); }

    testsupport::TempDir dir_;
    std::string presets_;
};

}  // namespace

// The table is built inside the test body, after SetUp, so presets_ already holds the folder when
// the preset case's expected string is made.
TEST_F(EncodeCommandTest, CommandLinesForTheEdgeCases) {
    const std::string q = "\"" + kTool + "\"";
    const std::string io = " -i \"/in/a.mp4\"";
    const std::string out = " -y \"/out/b.mp4\"";
    const struct {
        const char* what;
        std::function<void(EncodeParams&)> setup;
        std::string expected;  // between the tool and the output
    } cases[] = {
        {"only input and output", [](EncodeParams&) {}, io},
        {"no video wins over a codec",
         [](EncodeParams& p) {
             // A disabled video stream yields just -vn; the codec and the 640x480 size are
             // dropped.
             p.videoFlags = kStreamFlagDisabled;
             p.videoCodec = "libx264";
             p.width = 640;
             p.height = 480;
         },
         io + " -vn"},
        {"odd size rounded down",
         [](EncodeParams& p) {
             // Both odd sides lose one, 641x361 becoming 640x360, and NormaliseSize is expected to
             // return 1 for this input.
             p.width = 641;
             p.height = 361;
             EXPECT_EQ(NormaliseSize(p), 1);
         },
         io + " -s 640x360"},
        {"volume 256 is left out", [](EncodeParams& p) { p.volume = 256; }, io},
        {"volume 512", [](EncodeParams& p) { p.volume = 512; }, io + " -vol 512"},
        {"track 0 but no year 0",
         [](EncodeParams& p) {
             // The same zero is treated differently: track 0 is written, year 0 is not.
             p.track = 0;
             p.year = 0;
         },
         io + " -track 0"},
        {"existing video preset",
         [](EncodeParams& p) { p.videoPreset = "slow"; },
         io + " -vpre \"" + presets_ + "/slow.preset\""},
        {"missing preset left out", [](EncodeParams& p) { p.videoPreset = "fast"; }, io},
        {"preset outside the folder refused",
         [](EncodeParams& p) {
             // "../Presets/slow" resolves to an existing preset file, yet a name leaving the
             // folder is refused, as is "..".
             p.videoPreset = "../Presets/slow";
             p.audioPreset = "..";
         },
         io},
        {"start and duration as times",
         [](EncodeParams& p) {
             // Milliseconds become H:MM:SS.mmm: 1500 gives 0:00:01.500 and 60000 gives
             // 0:01:00.000.
             p.start = 1500;
             p.duration = 60000;
         },
         io + " -ss 0:00:01.500 -t 0:01:00.000"},
        {"three map values are not enough",
         [](EncodeParams& p) {
             // Map values are used as pairs, file then stream; with the fourth value left unset no
             // -map is written at all.
             p.map[0] = 0;
             p.map[1] = 0;
             p.map[2] = 1;
         },
         io},
        {"four map values",
         [](EncodeParams& p) {
             p.map[0] = 0;
             p.map[1] = 0;
             p.map[2] = 1;
             p.map[3] = 1;
         },
         io + " -map 0:0 -map 1:1"},
        {"thread count needs its flag", [](EncodeParams& p) { p.threadCount = 4; }, io},
        {"double quotes dropped from tags",
         [](EncodeParams& p) {
             // Double quotes are removed rather than escaped, and genre produces no option
             // although it is set.
             p.title = "say \"hi\"";
             p.genre = "Rock";  // genre has no option
         },
         io + " -title \"say hi\""},
        {"no audio wins over its settings",
         [](EncodeParams& p) {
             // -an replaces everything audio, including a volume that would otherwise produce
             // -vol.
             p.audioFlags = kStreamFlagDisabled;
             p.audioCodec = "aac";
             p.volume = 100;
         },
         io + " -an"},
        {"frame grab",
         [](EncodeParams& p) {
             // 83500 ms is 0:01:23.500; -ss comes before -f, and -vframes follows the muxer.
             p.start = 83500;
             p.muxer = "image2";
             p.frameCount = 1;
         },
         io + " -ss 0:01:23.500 -f image2 -vframes 1"},
        {"extra options appended",
         [](EncodeParams& p) {
             AppendExtraOptions(p, "-vtag XVID");
             // An empty piece adds nothing, so no double blank appears between the other two.
             AppendExtraOptions(p, "");
             AppendExtraOptions(p, "-g 250");
         },
         io + " -vtag XVID -g 250"},
    };
    for (const auto& c : cases) {
        EncodeParams p;
        p.inputPath = "/in/a.mp4";
        p.outputPath = "/out/b.mp4";
        c.setup(p);
        EXPECT_EQ(Build(p), q + c.expected + out) << c.what;
    }
}

// Sets nearly every field to non-default values so that one expected string pins the whole order,
// with the thread count written only because kEncodeFlagThreads is set.
TEST_F(EncodeCommandTest, EveryOptionInItsFixedOrder) {
    EncodeParams p;
    p.flags = kEncodeFlagThreads;
    p.threadCount = 2;
    p.bufferSize = 1835008;
    p.inputPath = "/in/a.avi";
    p.additionalInputPath = "/in/voice.wav";
    // 250 ms becomes -itsoffset 0:00:00.250, written before the second -i it applies to.
    p.additionalInputOffset = 250;
    // The pairs (0,0) and (1,0) become -map 0:0 -map 1:0.
    p.map[0] = 0; p.map[1] = 0; p.map[2] = 1; p.map[3] = 0;
    // 3723004 ms = 3600000 + 120000 + 3000 + 4, written as 1:02:03.004.
    p.start = 3723004;
    p.duration = 1000;
    // Larger than 32 bits, so the size limit must go through as a 64-bit value.
    p.sizeLimit = 5000000000LL;
    // cropRight is 0 and so is missing from the expected output.
    p.cropLeft = 8; p.cropTop = 4; p.cropRight = 0; p.cropBottom = 2;
    p.title = "T"; p.author = "A"; p.copyright = "C"; p.comment = "Co"; p.album = "Al";
    p.year = 2010;
    p.track = 7;
    p.muxer = "mp4";
    p.videoCodec = "libx264";
    p.width = 1280; p.height = 720;
    p.aspectNum = 16; p.aspectDen = 9;
    p.frameRateNum = 30000; p.frameRateDen = 1001;
    p.videoBitRate = 2000000;
    p.videoFlags = kVideoFlagSameQuality;
    p.videoPreset = "slow";
    p.frameCount = 100;
    p.audioCodec = "aac";
    p.channels = 2;
    p.sampleRate = 48000;
    p.audioBitRate = 128000;
    p.volume = 300;
    p.audioPreset = "aac_hq";
    p.extraOptions = "-vtag avc1";
    p.outputPath = "/out/b.mp4";
    EXPECT_EQ(Build(p),
              "\"" + kTool + "\" -threads 2 -bufsize 1835008 -i \"/in/a.avi\" -itsoffset 0:00:00.250 "
              "-i \"/in/voice.wav\" -map 0:0 -map 1:0 -ss 1:02:03.004 -t 0:00:01.000 -fs 5000000000 "
              "-cropleft 8 -croptop 4 -cropbottom 2 -title \"T\" -author \"A\" -copyright \"C\" "
              "-comment \"Co\" -album \"Al\" -year 2010 -track 7 -f mp4 -vcodec libx264 -s 1280x720 "
              "-aspect 16:9 -r 30000/1001 -b:v 2000000 -sameq -vpre \"" + presets_ + "/slow.preset\" "
              "-vframes 100 -acodec aac -ac 2 -ar 48000 -b:a 128000 -vol 300 -apre \"" + presets_ +
              "/aac_hq.preset\" -vtag avc1 -y \"/out/b.mp4\"");
}

TEST_F(EncodeCommandTest, AnyFileNameArrivesAsOneArgument) {
    // The names cover blanks, double quotes, trailing and doubled backslashes, non-ASCII text, a
    // leading dash and a tab; each one is also used as the tool path.
    const std::string names[] = {
        "/tmp/plain.mp4",     "/tmp/with blank.mp4",   "/tmp/say \"hi\".mkv", "/tmp/dir\\",
        "/tmp/a\\\"b\\\\.avi", "/tmp/Grüße – 東京.webm", "/tmp/-y",            "/tmp/tab\there.mp4",
    };
    for (const auto& name : names) {
        EncodeParams p;
        p.inputPath = name;
        p.outputPath = name + ".out";
        p.title = "t\\";  // a trailing backslash must not swallow the closing quote
        // Splitting the built line must give back exactly the original strings, so "/tmp/-y"
        // arrives as an input name and not as an option.
        EXPECT_EQ(platform::SplitCommandLine(BuildEncodeCommand(name, presets_, p)),
                  (Args{name, "-i", name, "-title", "t\\", "-y", name + ".out"}))
            << name;
        EXPECT_EQ(platform::SplitCommandLine(BuildProbeCommand(name, name, name + ".xml")),
                  (Args{name, name, "-o", name + ".xml"}))
            << name;
    }
    // The probe command is tool, media file, -o and output file, each quoted even without blanks.
    EXPECT_EQ(BuildProbeCommand("/o/Sarvit", "/m/a b.mp4", "/tmp/~CR1"), "\"/o/Sarvit\" \"/m/a b.mp4\" -o \"/tmp/~CR1\"");
}

TEST_F(EncodeCommandTest, LongTextIsCutButPathsAreNot) {
    // 700 two-byte characters: 1400 bytes, cut to 1022 so that no character is split.
    std::string title;
    for (int i = 0; i < 700; ++i)
        title += "é";
    // A 1510-byte path, longer than the text limit, must arrive uncut.
    const std::string longPath = "/tmp/" + std::string(1500, 'p') + ".mp4";
    EncodeParams p;
    p.inputPath = longPath;
    p.title = title;
    const Args args = platform::SplitCommandLine(Build(p));
    // With no output path set the line splits into six arguments, the input path at index 2 and
    // the title at index 4; 1022 is even, so the cut keeps 511 whole characters.
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[2], longPath);
    EXPECT_EQ(args[4], title.substr(0, 1022));
}

TEST(EncodeOptionTable, AppendOptionAndToken) {
    std::string line;
    // Empty tokens are skipped and the first token gets no leading blank, so "", "a", "", "b"
    // gives "a b".
    AppendToken(line, "");
    EXPECT_EQ(line, "");
    AppendToken(line, "a");
    AppendToken(line, "");
    AppendToken(line, "b");
    EXPECT_EQ(line, "a b");
    line.clear();
    // A string value is quoted; pairs of numbers are joined by a separator specific to each
    // option: x for size, / for frame rate, : for aspect.
    AppendOption(line, kEncodeOptions[kOptOutput], std::string_view("x y"));
    AppendOption(line, kEncodeOptions[kOptSize], 320, 240);
    AppendOption(line, kEncodeOptions[kOptFrameRate], 25, 1);
    AppendOption(line, kEncodeOptions[kOptAspect], 4, 3);
    // 1 << 40 = 1099511627776 shows that the size limit is written as a full 64-bit value.
    AppendOption(line, kEncodeOptions[kOptSizeLimit], int64_t{1} << 40);
    AppendOption(line, kEncodeOptions[kOptOverwrite]);
    EXPECT_EQ(line, "\"x y\" -s 320x240 -r 25/1 -aspect 4:3 -fs 1099511627776 -y");
}

// The options that drop parts of the source follow the audio options and precede the extra
// options, each only when asked for.
TEST_F(EncodeCommandTest, WhatIsKeptOfTheSourceComesLastBeforeTheExtraOptions) {
    const std::string q = "\"" + kTool + "\" -i \"/in/a.mkv\" -f mp3 -acodec libmp3lame";
    const std::string tail = " -vtag X -y \"/out/b.mp3\"";
    const struct {
        const char* what;
        std::function<void(EncodeParams&)> setup;
        std::string expected;  // between the audio options and the extra options
    } cases[] = {
        {"everything kept: nothing added", [](EncodeParams&) {}, ""},
        {"unset track and burn-in stay out",
         [](EncodeParams& p) {
             // -1 marks the audio track and burnt subtitle as unset; the next cases show that 0
             // counts as a real choice.
             p.audioTrack = -1;
             p.burnSubtitle = -1;
         },
         ""},
        {"the three switches",
         [](EncodeParams& p) {
             p.noMetadata = true;
             p.firstTracksOnly = true;
             p.noPrivateTags = true;
         },
         " -nometadata -firsttracks -noprivatetags"},
        {"private tags alone", [](EncodeParams& p) { p.noPrivateTags = true; }, " -noprivatetags"},
        {"track 0 is a choice", [](EncodeParams& p) { p.audioTrack = 0; }, " -atrack 0"},
        {"files, then the burnt one",
         [](EncodeParams& p) {
             // Subtitle files are written in the given order after -atrack, and -burnsub follows
             // them.
             p.subtitleFiles = {"/in/a.srt", "/in/a.en.ass"};
             p.burnSubtitle = 2;
             p.audioTrack = 1;
         },
         " -atrack 1 -subfile \"/in/a.srt\" -subfile \"/in/a.en.ass\" -burnsub 2"},
    };
    for (const auto& c : cases) {
        EncodeParams p;
        p.inputPath = "/in/a.mkv";
        p.outputPath = "/out/b.mp3";
        p.muxer = "mp3";
        p.audioCodec = "libmp3lame";
        p.extraOptions = "-vtag X";
        c.setup(p);
        EXPECT_EQ(Build(p), q + c.expected + tail) << c.what;
    }
}

TEST_F(EncodeCommandTest, SubtitleFileNamesArriveWhole) {
    const std::vector<std::string> files = {
        "/tmp/say \"hi\".srt", "/tmp/with blank.ass", "-burnsub 0.srt", "/tmp/Grüße – 東京.vtt", "/tmp/dir\\x\\.ssa",
    };
    EncodeParams p;
    p.inputPath = "/tmp/-movie.mkv";
    p.outputPath = "/tmp/out.mkv";
    p.subtitleFiles = files;
    p.burnSubtitle = 4;
    // The tool path is unquoted here because SplitCommandLine has already removed the quotes.
    Args expected{kTool, "-i", "/tmp/-movie.mkv"};
    for (const auto& f : files) {
        expected.push_back("-subfile");
        expected.push_back(f);
    }
    for (const char* tail : {"-burnsub", "4", "-y", "/tmp/out.mkv"}) expected.push_back(tail);
    EXPECT_EQ(platform::SplitCommandLine(Build(p)), expected);
}

// Quality-based rate control: "-crf" and "-preset" after the video's rate options, each
// only when set; a stream switched off takes neither.
TEST_F(EncodeCommandTest, QualityAndSpeedComeWithTheVideoOptions) {
    EncodeParams p;
    p.inputPath = "/in/a.mov";
    p.outputPath = "/out/b.mkv";
    p.videoCodec = "libx265";
    p.width = 1280;
    p.height = 720;
    p.videoQuality = 24;
    p.videoSpeed = "medium";
    p.audioCodec = "libopus";
    // -crf and -preset follow the size, after the other video options and before the audio codec.
    EXPECT_EQ(Build(p), "\"" + kTool + "\" -i \"/in/a.mov\" -vcodec libx265 -s 1280x720 -crf 24 -preset medium "
                        "-acodec libopus -y \"/out/b.mkv\"");
    // An empty speed removes -preset while -crf stays.
    p.videoSpeed.clear();
    EXPECT_EQ(Build(p).find("-preset"), std::string::npos);
    // Quality 0 counts as unset; the speed text is passed on as given, even a number such as "8".
    p.videoQuality = 0;
    p.videoSpeed = "8";
    EXPECT_EQ(Build(p).find("-crf"), std::string::npos);
    EXPECT_NE(Build(p).find("-s 1280x720 -preset 8 -acodec"), std::string::npos);
    // A disabled stream drops -crf and -preset along with the codec and size, despite quality 30.
    p.videoFlags = kStreamFlagDisabled;
    p.videoQuality = 30;
    EXPECT_EQ(Build(p), "\"" + kTool + "\" -i \"/in/a.mov\" -vn -acodec libopus -y \"/out/b.mkv\"");
}
