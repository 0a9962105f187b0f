// Which files the actions take, and starting the player with them: each path
// one argument, through the real launcher and a stand-in player.
#include "converter/actions/converted_files.h"
#include "converter/actions/play_files.h"

#include "actions_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace actions;
using converter::ConvertItem;

namespace {

// Builds a list row with just the three fields the file-selection helpers look at.
ConvertItem Row(const std::string& source, const std::string& output, int32_t status) {
    ConvertItem item;
    item.sourcePath = source;
    item.outputPath = output;
    item.status = status;
    return item;
}

}  // namespace

TEST(ConvertedFiles, OnlySucceededRowsWithAnOutputOnDisk) {
    testsupport::TempDir dir;
    // Only these five files exist on disk. "gone.mkv" and "deleted.mp4" are never written.
    for (const char* name : {"a.mp4", "b.mp4", "c.mp4", "a.mkv", "c.mkv"}) testsupport::WriteFile(dir.file(name), "x");
    const ConvertItem first = Row(dir.file("a.mkv"), dir.file("a.mp4"), converter::kStatusFailed);
    const ConvertItem second = Row(dir.file("gone.mkv"), dir.file("b.mp4"), converter::kStatusSucceeded);
    const ConvertItem third = Row(dir.file("c.mkv"), dir.file("c.mp4"), converter::kStatusCanceled);
    const ConvertItem deleted = Row(dir.file("c.mkv"), dir.file("deleted.mp4"), converter::kStatusSucceeded);
    const std::vector<const ConvertItem*> rows{&first, &second, &third, &deleted};
    // Only `second` counts as converted: it succeeded and its output exists. `deleted` also
    // succeeded, but its output is missing. Failed and canceled rows are dropped whatever their
    // outputs are.
    EXPECT_EQ(ConvertedOutputs(rows), std::vector<std::string>{dir.file("b.mp4")});
    // ExistingSources keeps the row order and drops only sources missing from disk (gone.mkv).
    // Duplicate paths are kept, so c.mkv appears twice.
    EXPECT_EQ(ExistingSources(rows), (std::vector<std::string>{dir.file("a.mkv"), dir.file("c.mkv"), dir.file("c.mkv")}));
    EXPECT_FALSE(IsConvertedRow(deleted));
    EXPECT_TRUE(ConvertedOutputs({}).empty());
}

TEST(PlayFiles, ThePlayerGetsEachPathAsOneArgumentElseTheDesktopOpensTheFirst) {
    testsupport::TempDir dir;
    std::vector<std::vector<std::string>> started;
    std::vector<std::string> opened;
    bool starts = true;
    // A fake launcher: the first callable records the argv it would start and returns `starts`,
    // and the second records the path handed to the desktop.
    const Launcher launcher{[&](const std::vector<std::string>& argv) {
                                started.push_back(argv);
                                return starts;
                            },
                            [&](const std::string& path) {
                                opened.push_back(path);
                                return true;
                            }};
    // The player path must exist on disk for PlayFiles to try the player instead of the desktop.
    const std::string player = actionstest::InstallPlayerStandIn(dir.path().string());
    // An empty list returns NothingToPlay without starting anything.
    EXPECT_EQ(PlayFiles({}, player, launcher), PlayOutcome::NothingToPlay);
    EXPECT_TRUE(started.empty());

    EXPECT_EQ(PlayFiles({"/v/a b.mp4", "/v/c.mp4"}, player, launcher), PlayOutcome::Player);
    // argv[0] is the player itself. "/v/a b.mp4" stays one argument despite its space.
    EXPECT_EQ(started.back(), (std::vector<std::string>{player, "/v/a b.mp4", "/v/c.mp4"}));
    // A relative name never reaches the player as something that looks like an option.
    PlayFiles({"-x.mp4"}, player, launcher);
    EXPECT_EQ(started.back()[1], (std::filesystem::current_path() / "-x.mp4").string());

    // No player: the first file opens with the desktop's default application.
    EXPECT_EQ(PlayFiles({"/v/a.mp4", "/v/b.mp4"}, dir.file("missing/Pellary"), launcher),
              PlayOutcome::DesktopDefault);
    EXPECT_EQ(opened, std::vector<std::string>{"/v/a.mp4"});
    // A player that does not start: the same.
    starts = false;
    EXPECT_EQ(PlayFiles({"/v/c.mp4"}, player, launcher), PlayOutcome::DesktopDefault);
    EXPECT_EQ(opened.back(), "/v/c.mp4");
}

TEST(PlayFiles, TheRealLauncherStartsThePlayerWithAwkwardPaths) {
    testsupport::TempDir dir;
    const std::string record = dir.file("args");
    testsupport::ScopedEnv env("VANTREL_ARGS_FILE", record.c_str());
    const std::string player = actionstest::InstallPlayerStandIn(dir.path().string());
    const std::vector<std::string> files{"/films/\"quoted\" name.mp4", "/films/two  blanks.mkv",
                                         "/films/Grüße und Ünïcødé.webm", "/films/back\\slash $HOME;`x`.mp4"};
    ASSERT_EQ(PlayFiles(files, player, DesktopLauncher()), PlayOutcome::Player);
    EXPECT_EQ(actionstest::RecordedArguments(record), files);
}
