// ProbeMediaFile with the real prober: a temporary document that always goes away,
// and the programs' view of each kind of file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "clips.h"
#include "common/tools/probe.h"
#include "test_support.h"

namespace fs = std::filesystem;
using namespace tools;

namespace {

// Temporary files of this test go to a folder of its own, so that leftovers show.
class ProbeMediaFileTest : public ::testing::Test {
protected:
    // ScopedEnv points TMPDIR at temp_ for the fixture's lifetime, so the temporary documents
    // ProbeMediaFile makes land where TempFiles counts them. temp_ is declared before tmp_, so it
    // is already built when its path is read here.
    ProbeMediaFileTest() : tmp_("TMPDIR", temp_.path().c_str()) {}
    // rfind with position 0 is a prefix test. Its bool result adds 1 for each entry whose name
    // starts with "~CR" and 0 for any other.
    size_t TempFiles() const {
        size_t n = 0;
        for (const auto& entry : fs::directory_iterator(temp_.path()))
            n += entry.path().filename().string().rfind("~CR", 0) == 0;
        return n;
    }
    // Every probe through this helper uses the prober at ToolPath("Sarvit"), and cancel stays null
    // unless a caller passes one.
    int Probe(const std::string& media, MediaInfo& info, int32_t* cancel = nullptr) {
        return ProbeMediaFile(testsupport::ToolPath("Sarvit"), media, info, cancel);
    }

    testsupport::TempDir temp_;
    testsupport::ScopedEnv tmp_;
    // Inputs live in their own folder, so they never count as leftover temporary documents.
    testsupport::TempDir files_;
};

}  // namespace

// The test builds broken inputs next to a good MP4: its first half, 64 KiB of seeded random bytes,
// an empty file, two renamed copies and a name with quotes and non-ASCII text. Each case checks
// the result code and that no temporary document is left behind.
TEST_F(ProbeMediaFileTest, WhatTheProgramsLearnOfEachFile) {
    const std::string mp4 = testsupport::ClipH264Aac(2.0);
    const std::string truncated = files_.file("truncated.mp4");
    {
        std::ifstream in(mp4, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    }
    const std::string noise = files_.file("noise.avi");
    {
        // A fixed seed makes the noise file the same on every run.
        std::mt19937 generator(7);
        std::string bytes(64 * 1024, '\0');
        for (char& b : bytes)
            b = static_cast<char>(generator() & 0xFF);
        std::ofstream(noise, std::ios::binary) << bytes;
    }
    const std::string empty = files_.file("empty.mp4");
    std::ofstream(empty).close();
    const std::string textName = files_.file("clip.TXT");
    // The .TXT and .log copies hold a valid video, yet they are expected to give -1, so the file
    // name alone leads to rejection here.
    fs::copy_file(mp4, textName);
    const std::string logName = files_.file("clip.log");
    fs::copy_file(mp4, logName);
    const std::string quoted = files_.file("say \"hi\" – Grüße.mp4");
    fs::copy_file(mp4, quoted);

    const struct {
        const char* what;
        std::string media;
        int result;
        bool video, onlyAudio, still;
    } cases[] = {
        {"H.264/AAC MP4", mp4, 0, true, false, false},
        {"odd name", quoted, 0, true, false, false},
        {"MPEG-2 program stream", sarvitclips::Mpeg2Program(), 0, true, false, false},
        {"VP8/Vorbis WebM", sarvitclips::Vp8Vorbis(), 0, true, false, false},
        {"WAV", testsupport::ClipAudioWav(2.0), 0, false, true, false},
        {"MP3 with a cover", sarvitclips::Mp3WithCover(), 0, false, true, false},
        {"PNG picture", sarvitclips::Png(), 0, true, false, true},
        {"GIF picture", sarvitclips::Gif(), 0, true, false, true},
        {"zero bytes", empty, -1, false, false, false},
        {"truncated MP4", truncated, -1, false, false, false},
        {"random bytes named .avi", noise, -1, false, false, false},
        {"a video named clip.TXT", textName, -1, false, false, false},
        {"a video named clip.log", logName, -1, false, false, false},
        {"missing file", files_.file("missing.mp4"), -1, false, false, false},
    };
    for (const auto& c : cases) {
        MediaInfo info;
        EXPECT_EQ(Probe(c.media, info), c.result) << c.what;
        // This check comes before the continue, so failed probes must also clean up their
        // temporary document.
        EXPECT_EQ(TempFiles(), 0u) << c.what << ": temporary document left";
        if (c.result != 0)
            continue;
        EXPECT_EQ(info.firstVideoStream >= 0, c.video) << c.what;
        EXPECT_EQ((info.flags & kMediaHasVideo) != 0, c.video) << c.what;
        EXPECT_EQ(HasOnlyAudio(info), c.onlyAudio) << c.what;
        EXPECT_EQ(IsSingleStillPicture(info), c.still) << c.what;
        EXPECT_GT(info.size, 0) << c.what;
    }
}

TEST_F(ProbeMediaFileTest, ProberPathsThatAreOddOrMissing) {
    // A prober installed below a folder whose name needs quoting still runs.
    const fs::path folder = files_.path() / "my \"tools\" ü" / "Orvane";
    fs::create_directories(folder);
    fs::copy_file(testsupport::ToolPath("Sarvit"), folder / "Sarvit");
    MediaInfo info;
    // The H.264/AAC clip has one video and one audio stream, hence 2.
    EXPECT_EQ(ProbeMediaFile((folder / "Sarvit").string(), testsupport::ClipH264Aac(2.0), info, nullptr), 0);
    EXPECT_EQ(info.streamCount, 2);

    MediaInfo none;
    // A prober path that does not exist gives -1 and still leaves no temporary document.
    EXPECT_EQ(ProbeMediaFile(files_.file("no-prober"), testsupport::ClipH264Aac(2.0), none, nullptr), -1);
    EXPECT_EQ(TempFiles(), 0u);

    // The process-wide prober.
    SetProberPath(testsupport::ToolPath("Sarvit"));
    MediaInfo viaDefault;
    EXPECT_EQ(ProbeMediaFile(testsupport::ClipAudioWav(2.0), viaDefault), 0);
    EXPECT_TRUE(HasOnlyAudio(viaDefault));
    // The prober path is process-wide, so the test clears it before ending.
    SetProberPath("");
}

// The output name contains a blank. The runner must report both paths exactly as given, and the
// document it wrote must read back.
TEST_F(ProbeMediaFileTest, RunnerKeepsItsPaths) {
    ProbeRunner runner;
    runner.SetToolPath(testsupport::ToolPath("Sarvit"));
    const std::string xml = files_.file("out put.xml");
    EXPECT_EQ(runner.SetPathsAndRun(testsupport::ClipH264Aac(2.0), xml, nullptr), 0);
    EXPECT_EQ(runner.InputPath(), testsupport::ClipH264Aac(2.0));
    EXPECT_EQ(runner.OutputPath(), xml);
    MediaInfo info;
    EXPECT_EQ(ReadMediaInfos(xml, info), 0);
    EXPECT_EQ(info.streamCount, 2);
}
