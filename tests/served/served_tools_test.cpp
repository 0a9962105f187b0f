// Served Sarvit and Tulmek answer exactly as their one-file runs do, and the pool
// keeps a file that crashes or hangs its process to itself.
#include "clips.h"
#include "common/tools/encoder.h"
#include "common/tools/probe.h"
#include "common/tools/served_pool.h"
#include "common/tools/served_tools.h"
#include "common/tools/served_wire.h"
#include "damage.h"
#include "damaged_cases.h"
#include "platform/process_runner.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Every media file the prober's and the tools' tests use, with damaged copies of
// four of them, in one folder; odd names included.
std::vector<std::string> MediaFiles(const testsupport::TempDir& dir) {
    // The ten undamaged clips come first; the damaged copies, one odd-named copy and a path that
    // does not exist follow, so every test walking this list meets files that are answered and
    // files that fail.
    std::vector<std::string> files = {
        testsupport::ClipH264Aac(2.0), testsupport::ClipAudioWav(1.0), sarvitclips::Mpeg2Program(),
        sarvitclips::Vp8Vorbis(),      sarvitclips::Mp3WithCover(),    sarvitclips::Png(),
        sarvitclips::Jpeg(),           sarvitclips::AnimatedGif(),     sarvitclips::MotionJpegAvi(),
        sarvitclips::RawH264()};
    // Each case damages its clip's bytes by the case's kind and seed, and the copy keeps the
    // source's extension so both tool forms see the same container type for it.
    for (const damagedcases::Case& c : damagedcases::AllCases()) {
        const std::string source = c.clip->make();
        const std::string copy =
            dir.file(damagedcases::CaseText(c) + fs::path(source).extension().string());
        testsupport::WriteFile(copy, damage::Damage(testsupport::ReadFile(source), c.kind, c.seed));
        files.push_back(copy);
    }
    // The name starts with a dash and holds quotes and non-ASCII letters, so both forms must take
    // the path as one argument and not read it as an option.
    const std::string odd = dir.file("-lead \"quoted\" Grüße.mp4");
    fs::copy_file(testsupport::ClipH264Aac(2.0), odd);
    files.push_back(odd);
    // This file is never created, so both forms must report a failure for it.
    files.push_back(dir.file("missing.mp4"));
    return files;
}

// Settings for a pool of `size` processes, each started as the tool with one serve option; every
// other setting keeps its default.
tools::ServedPoolSettings PoolOf(const std::string& tool, const char* option, int size) {
    tools::ServedPoolSettings s;
    s.argv = {testsupport::ToolPath(tool), option};
    s.size = size;
    return s;
}

// The one-file prober's document, or "" with its exit code.
std::string ProbeOneFile(const std::string& media, const std::string& xml, int* exitCode) {
    // Removing the old document first keeps the previous file's answer from being read back when
    // this run writes nothing; ReadFile then gives the text for a run that wrote no document.
    fs::remove(xml);
    EXPECT_TRUE(platform::RunHiddenProcess(std::vector<std::string>{testsupport::ToolPath("Sarvit"), media, "-o", xml},
                                           nullptr, exitCode));
    return testsupport::ReadFile(xml);
}

TEST(ServedSarvit, AnswersByteForByteAsTheOneFileForm) {
    testsupport::TempDir dir;
    // One process for every file: what a file leaves behind must not change the next answer.
    tools::ServedPool pool(PoolOf("Sarvit", "--serve", 1));
    int described = 0;
    for (const std::string& media : MediaFiles(dir)) {
        int oneFileCode = -1;
        const std::string oneFile = ProbeOneFile(media, dir.file("one.xml"), &oneFileCode);
        // The served request is only the media path, with a 30000 ms limit and no cancel flag.
        const tools::ServedAnswer served = pool.Call({media}, 30000, nullptr);
        ASSERT_TRUE(served.answered()) << media;
        // Only success or failure is compared here, so the two forms' nonzero codes may differ
        // without failing the test.
        EXPECT_EQ(served.exitCode == 0, oneFileCode == 0) << media;
        if (oneFileCode == 0) {
            // Bodies are compared only for files the one-file run described, and those must match
            // byte for byte.
            EXPECT_TRUE(served.body == oneFile) << media;
            ++described;
        }
    }
    // More than 20 described files shows the comparison above really ran for most of the list.
    EXPECT_GT(described, 20);
    // One start means the single process answered every file, damaged ones included, without being
    // replaced.
    EXPECT_EQ(pool.StartedCount(), 1);
}

TEST(ServedTulmek, GrabsTheSamePictureAsTheOneFileForm) {
    testsupport::TempDir dir;
    tools::ServedPool pool(PoolOf("Tulmek", "--serve-grab", 1));
    const std::string oneFile = dir.file("one.jpg"), served = dir.file("served.jpg");
    int grabbed = 0;
    for (const std::string& media : MediaFiles(dir)) {
        // The last time lies past the end of the 2.0 and 1.0 second clips made here, so requests
        // beyond a file's end are compared too.
        for (const char* at : {"0:00:00.000", "0:00:01.000", "0:00:30.000"}) {
            // Both forms get these same arguments; only the output path differs, appended after
            // them with the context value.
            const std::vector<std::string> args = {"-i", media, "-ss", at, "-f", "image2", "-vframes", "1", "-y"};
            // Both outputs are removed so the existence check below reflects this request alone.
            fs::remove(oneFile);
            fs::remove(served);
            std::vector<std::string> argv = {testsupport::ToolPath("Tulmek")};
            argv.insert(argv.end(), args.begin(), args.end());
            argv.insert(argv.end(), {oneFile, "-context", "7"});
            int code = -1;
            ASSERT_TRUE(platform::RunHiddenProcess(argv, nullptr, &code));
            std::vector<std::string> request = args;
            request.insert(request.end(), {served, "-context", "7"});
            const tools::ServedAnswer answer = pool.Call(request, 60000, nullptr);
            ASSERT_TRUE(answer.answered()) << media << " at " << at;
            EXPECT_EQ(answer.exitCode, code) << media << " at " << at;
            // When one form leaves a picture and the other does not, the served process behaves
            // differently from the one-file run.
            EXPECT_EQ(fs::exists(served), fs::exists(oneFile)) << media << " at " << at;
            if (code == 0) {
                EXPECT_TRUE(testsupport::ReadFile(served) == testsupport::ReadFile(oneFile)) << media << " at " << at;
                ++grabbed;
            }
        }
    }
    // `grabbed` counts successful file and time pairs, up to three per file.
    EXPECT_GT(grabbed, 20);
    EXPECT_EQ(pool.StartedCount(), 1);
}

// Tulmek --serve converts too (for corvina-cli): the same output bytes as a
// one-file run, one process for every file; --serve-grab refuses conversions.
TEST(ServedTulmek, ConvertsToTheSameBytesAsTheOneFileForm) {
    testsupport::TempDir dir;
    tools::ServedPool pool(PoolOf("Tulmek", "--serve", 1));
    // An audio-only MP3 setting and a small MPEG-4 video setting; each pairs with the extension at
    // the same index in `extensions`.
    const std::vector<std::vector<std::string>> settings = {
        {"-vn", "-acodec", "libmp3lame", "-ab", "128k", "-ar", "44100", "-ac", "2"},
        {"-vcodec", "mpeg4", "-s", "160x120", "-acodec", "aac", "-ab", "96k"},
    };
    const std::vector<std::string> extensions = {".mp3", ".mp4"};
    for (const std::string& media : {testsupport::ClipH264Aac(2.0), sarvitclips::Vp8Vorbis()}) {
        for (size_t i = 0; i < settings.size(); ++i) {
            const std::string oneFile = dir.file("one" + extensions[i]), served = dir.file("served" + extensions[i]);
            std::vector<std::string> args = {"-i", media};
            args.insert(args.end(), settings[i].begin(), settings[i].end());
            args.push_back("-y");
            std::vector<std::string> argv = {testsupport::ToolPath("Tulmek")};
            argv.insert(argv.end(), args.begin(), args.end());
            argv.insert(argv.end(), {oneFile, "-context", "9"});
            int code = -1;
            ASSERT_TRUE(platform::RunHiddenProcess(argv, nullptr, &code));
            // A failing one-file conversion ends this test, since there would be no reference
            // output to compare.
            ASSERT_EQ(code, 0) << media;
            // `args` was copied into argv above, so it can now grow into the served request
            // without changing the one-file run.
            args.insert(args.end(), {served, "-context", "9"});
            // Conversions get 120000 ms, a longer limit than the grabs.
            const tools::ServedAnswer answer = pool.Call(args, 120000, nullptr);
            ASSERT_TRUE(answer.answered());
            EXPECT_EQ(answer.exitCode, 0) << media;
            EXPECT_TRUE(testsupport::ReadFile(served) == testsupport::ReadFile(oneFile)) << media << extensions[i];
        }
    }
    EXPECT_EQ(pool.StartedCount(), 1);
}

TEST(ServedTulmek, RefusesConversionsAndBrokenRequests) {
    testsupport::TempDir dir;
    tools::ServedPool pool(PoolOf("Tulmek", "--serve-grab", 1));
    const std::string clip = testsupport::ClipH264Aac(2.0);
    // A conversion sent to the grab-only process is refused with exit code 2 and writes no output
    // file.
    const tools::ServedAnswer convert = pool.Call({"-i", clip, "-y", dir.file("out.mp3")}, 30000, nullptr);
    ASSERT_TRUE(convert.answered());
    EXPECT_EQ(convert.exitCode, 2);
    EXPECT_FALSE(fs::exists(dir.file("out.mp3")));
    const tools::ServedAnswer window =
        pool.Call({"-i", clip, "-f", "image2", "-y", dir.file("p.jpg"), "-callbackwindow", "5"}, 30000, nullptr);
    ASSERT_TRUE(window.answered());
    EXPECT_EQ(window.exitCode, 2);
    // An unknown option is answered as well; the start count below shows the process stayed up
    // through all three refusals.
    EXPECT_EQ(pool.Call({"-bogus"}, 30000, nullptr).exitCode, 2);
    EXPECT_EQ(pool.StartedCount(), 1);
}

// A request the served process crashes or hangs on fails alone; the others are
// answered, and the pool is back at its size afterwards.
TEST(ServedPool, ACrashOrAHangFailsOnlyItsOwnFile) {
    testsupport::TempDir dir;
    const std::string clip = testsupport::ClipH264Aac(2.0);
    // Copies whose names contain the text the fault settings match on.
    for (const char* name : {"crash-here.mp4", "hang-here.mp4"})
        fs::copy_file(clip, dir.file(name));
    for (const char* fault : {"crash:crash-here", "hang:hang-here"}) {
        SCOPED_TRACE(fault);
        // ScopedEnv sets the fault variable for this pass only, and each pass builds its own pool
        // so its processes start with that setting.
        testsupport::ScopedEnv env(tools::served::kFaultVariable, fault);
        tools::ServedPool pool(PoolOf("Sarvit", "--serve", 2));
        const std::vector<std::string> files = {clip, dir.file("crash-here.mp4"), dir.file("hang-here.mp4"), clip};
        // Eight calls over four files in parallel: each file is asked twice and both processes of
        // the pool get work.
        std::vector<tools::ServedAnswer> answers(8);
        std::vector<std::thread> callers;
        for (size_t i = 0; i < answers.size(); ++i)
            callers.emplace_back([&, i] { answers[i] = pool.Call({files[i % files.size()]}, 2000, nullptr); });
        for (auto& t : callers)
            t.join();
        for (size_t i = 0; i < answers.size(); ++i) {
            const std::string& file = files[i % files.size()];
            // The text after the colon picks the faulty file: for "crash:crash-here" it is
            // "crash-here", so calls 1 and 5 (i % 4 == 1) must fail and the other six succeed; for
            // the hang pass calls 2 and 6 fail.
            const bool faulty = file.find(std::string(fault).substr(std::string(fault).find(':') + 1)) !=
                                std::string::npos;
            EXPECT_EQ(answers[i].answered() && answers[i].exitCode == 0, !faulty) << file;
        }
        // The next requests of both processes are answered by fresh ones.
        std::vector<std::thread> more;
        std::vector<tools::ServedAnswer> next(2);
        for (size_t i = 0; i < next.size(); ++i)
            more.emplace_back([&, i] { next[i] = pool.Call({clip}, 10000, nullptr); });
        for (auto& t : more)
            t.join();
        for (const auto& a : next)
            EXPECT_TRUE(a.answered() && a.exitCode == 0);
        // Each process lost to a crash or hang has been replaced, so the pool again holds its
        // configured size.
        EXPECT_EQ(pool.ProcessCount(), pool.Size());
    }
}

TEST(ServedPool, CancelEndsTheWaitAndAMissingToolFails) {
    testsupport::TempDir dir;
    fs::copy_file(testsupport::ClipH264Aac(2.0), dir.file("hang-here.mp4"));
    // Only the hang fault is set, so without the cancel this call would wait out its 600000 ms
    // limit.
    testsupport::ScopedEnv env(tools::served::kFaultVariable, "hang:hang-here");
    tools::ServedPool pool(PoolOf("Sarvit", "--serve", 1));
    int32_t cancel = 0;
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The other thread sets the shared flag through WriteCancelFlag while the call is still
        // waiting on the hung process.
        platform::WriteCancelFlag(&cancel, 2);
    });
    const tools::ServedAnswer answer = pool.Call({dir.file("hang-here.mp4")}, 600000, &cancel);
    stopper.join();
    // The call returns Cancelled instead of waiting, and the process it was using is gone.
    EXPECT_EQ(answer.outcome, tools::ServedAnswer::Outcome::Cancelled);
    EXPECT_EQ(pool.ProcessCount(), 0);

    tools::ServedPoolSettings missing;
    // A pool whose argv names a program that does not exist.
    missing.argv = {dir.file("no-such-tool"), "--serve"};
    tools::ServedPool none(missing);
    // The process cannot start, so the call ends Failed and no process is counted.
    EXPECT_EQ(none.Call({dir.file("hang-here.mp4")}, 1000, nullptr).outcome, tools::ServedAnswer::Outcome::Failed);
    EXPECT_EQ(none.ProcessCount(), 0);
}

TEST(ServedPool, IdleProcessesExitAndOldOnesAreReplaced) {
    tools::ServedPoolSettings s = PoolOf("Sarvit", "--serve", 1);
    // A process idle for 200 ms exits, and each one serves at most 3 requests before it is
    // replaced.
    s.idleMs = 200;
    s.maxRequests = 3;
    tools::ServedPool pool(s);
    const std::string clip = testsupport::ClipH264Aac(2.0);
    for (int i = 0; i < 7; ++i)
        ASSERT_TRUE(pool.Call({clip}, 30000, nullptr).answered());
    // Seven calls, three per process: the first process serves calls 1 to 3, the second 4 to 6,
    // the third call 7, so three starts.
    EXPECT_EQ(pool.StartedCount(), 3);  // 3 + 3 + 1
    // Polls every 20 ms for up to 20 s until the idle limit ends the last process; the deadline
    // keeps a process that never exits from stalling the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (pool.ProcessCount() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(pool.ProcessCount(), 0);
}

TEST(ServedPool, TimeLimitGrowsWithTheFile) {
    testsupport::TempDir dir;
    // A file that cannot be found keeps the base limit of 20000 ms.
    EXPECT_EQ(tools::ServedTimeLimitMs(dir.file("missing"), 20000), 20000);
    const std::string big = dir.file("big");
    { std::FILE* f = std::fopen(big.c_str(), "wb"); ASSERT_TRUE(f); std::fclose(f); }
    // resize_file extends the empty file to 500,000,000 bytes without writing data, and at that
    // size the limit must rise from 20000 to 30000 ms.
    fs::resize_file(big, 500LL * 1000 * 1000);  // sparse
    EXPECT_EQ(tools::ServedTimeLimitMs(big, 20000), 30000);
}

// Through the bridge's own entry points, switched to served tools: the same
// MediaInfo and the same picture as the one-file runs.
TEST(ServedTools, ProbeMediaFileAndGrabFrameGoThroughThePools) {
    testsupport::TempDir dir;
    const std::string clip = testsupport::ClipH264Aac(2.0);
    tools::MediaInfo oneFile, served;
    // The one-file results are taken first, before served tools are enabled, as the reference.
    ASSERT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), clip, oneFile, nullptr), 0);
    tools::Encoder encoder;
    encoder.Init(testsupport::ToolPath("Tulmek"), testsupport::BuildRoot() + "/Orvane/Presets", 0);
    ASSERT_EQ(encoder.GrabFrame(clip, dir.file("one.jpg"), 1000, nullptr, nullptr), 0);

    // From here ProbeMediaFile and GrabFrame go through served pools built from default settings.
    tools::EnableServedTools({});
    EXPECT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), clip, served, nullptr), 0);
    // A missing file gives -1, and the next probe of the clip still succeeds, so one failure
    // leaves the pool usable.
    EXPECT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), dir.file("missing.mp4"), served, nullptr), -1);
    EXPECT_EQ(tools::ProbeMediaFile(testsupport::ToolPath("Sarvit"), clip, served, nullptr), 0);
    EXPECT_EQ(served.duration, oneFile.duration);
    EXPECT_EQ(served.streams.size(), oneFile.streams.size());
    EXPECT_EQ(served.firstVideoStream, oneFile.firstVideoStream);
    EXPECT_EQ(encoder.GrabFrame(clip, dir.file("served.jpg"), 1000, nullptr, nullptr), 0);
    EXPECT_TRUE(testsupport::ReadFile(dir.file("served.jpg")) == testsupport::ReadFile(dir.file("one.jpg")));
    EXPECT_EQ(encoder.GrabFrame(dir.file("missing.mp4"), dir.file("none.jpg"), 1000, nullptr, nullptr), -1);
    // Two served processes are alive after the probes and grabs above.
    EXPECT_EQ(tools::ServedProcessCount(), 2);
    tools::DisableServedTools();
    // DisableServedTools ends every served process.
    EXPECT_EQ(tools::ServedProcessCount(), 0);
}

}  // namespace
