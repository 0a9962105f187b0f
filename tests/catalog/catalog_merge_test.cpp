// Two Corvina windows, one MediaFormats.xml: each window's save keeps what the
// other saved meanwhile. The windows are two processes of the real catalogue
// code, loading together and closing in either order.
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/catalog_merge.h"
#include "converter/catalog/media_format.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

using namespace catalog;
using testsupport::TempDir;

namespace {

const FormatPreset* Find(const FormatCatalog& catalog, const char* format, std::string_view name) {
    for (const PresetPtr& preset : catalog.FindFormat(format)->presets)
        if (preset->settings.name.view() == name)
            return preset.get();
    return nullptr;
}

// A window in a process of its own: loads, says so, waits for its turn to close, edits and saves.
struct Window {
    pid_t pid = -1;
    int loaded[2] = {-1, -1};
    int close[2] = {-1, -1};

    void Start(const std::string& folder, const std::function<void(FormatCatalog&)>& edit) {
        ASSERT_EQ(pipe(loaded), 0);
        ASSERT_EQ(pipe(close), 0);
        pid = fork();
        if (pid == 0) {
            FormatCatalog catalog;
            LoadCatalogFromDataFolder(catalog, folder);
            char c = 1;
            if (write(loaded[1], &c, 1) != 1 || read(close[0], &c, 1) != 1)
                _exit(2);
            edit(catalog);
            catalog.changed = 1;
            _exit(SaveCatalog(catalog) == 0 ? 0 : 1);
        }
    }
    void WaitLoaded() const {
        char c = 0;
        ASSERT_EQ(read(loaded[0], &c, 1), 1);
    }
    int Close() const {
        char c = 1;
        EXPECT_EQ(write(close[1], &c, 1), 1);
        int status = 0;
        waitpid(pid, &status, 0);
        for (int fd : {loaded[0], loaded[1], close[0], close[1]})
            ::close(fd);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

}  // namespace

TEST(CatalogMerge, TwoWindowsEditingPresetsKeepEachOthersEdits) {
    for (const bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst ? "first closes first" : "second closes first");
        TempDir dir;
        const std::string folder = dir.path().string();
        {
            FormatCatalog start;
            LoadCatalogFromDataFolder(start, folder);
            start.changed = 1;
        }
        std::string mkvGone;
        {
            FormatCatalog peek;
            LoadCatalogFromDataFolder(peek, folder);
            mkvGone = peek.FindFormat("MC_mkv")->presets[2]->settings.name.str();
            peek.filePath.clear();
        }
        Window first, second;
        // The first renames an MP4 preset and deletes an MKV one.
        first.Start(folder, [](FormatCatalog& c) {
            c.FindFormat("MC_mp4")->presets[0]->settings.name.Assign("Renamed in the first");
            auto& mkv = c.FindFormat("MC_mkv")->presets;
            mkv.erase(mkv.begin() + 2);
        });
        // The second adds an MP4 preset and changes an MP3 one.
        second.Start(folder, [](FormatCatalog& c) {
            MediaFormat* mp4 = c.FindFormat("MC_mp4");
            PresetPtr added = NewPreset(*mp4);
            PresetRecord record = mp4->presets[1]->settings;
            record.name.Assign("Added in the second");
            AssignPreset(*added, record);
            mp4->presets.push_back(added);
            c.FindFormat("MC_mp3")->presets[1]->settings.audioBitRate = 96000;
        });
        first.WaitLoaded();
        second.WaitLoaded();
        const Window& a = firstClosesFirst ? first : second;
        const Window& b = firstClosesFirst ? second : first;
        EXPECT_EQ(a.Close(), 0);
        EXPECT_EQ(b.Close(), 0);

        FormatCatalog result;
        LoadCatalogFromDataFolder(result, folder);
        result.filePath.clear();
        EXPECT_EQ(result.loadStatus, CatalogLoadStatus::Loaded);
        EXPECT_TRUE(Find(result, "MC_mp4", "Renamed in the first"));
        EXPECT_TRUE(Find(result, "MC_mp4", "Added in the second"));
        EXPECT_FALSE(Find(result, "MC_mkv", mkvGone));
        EXPECT_EQ(result.FindFormat("MC_mp3")->presets[1]->settings.audioBitRate, 96000);
    }
}

TEST(CatalogMerge, ThisWindowsChangeWinsOnlyWhereItChangedSomething) {
    FormatCatalog ours;
    LoadCatalog(ours, "");
    const std::string baseText = CatalogText(ours);
    // Another window renamed the MP4 format; this one changed an MP4 preset's bit rate.
    ours.FindFormat("MC_mp4")->presets[0]->settings.videoBitRate = 1234000;
    const std::string oursText = CatalogText(ours);
    FormatCatalog other;
    LoadCatalog(other, "");
    other.FindFormat("MC_mp4")->displayName = "Phones and all";
    const std::string diskText = CatalogText(other);

    const std::string merged = MergeCatalogText(baseText, oursText, diskText);
    ASSERT_FALSE(merged.empty());
    TempDir dir;
    testsupport::WriteFile(dir.file("MediaFormats.xml"), merged);
    FormatCatalog result;
    LoadCatalog(result, dir.file("MediaFormats.xml"));
    result.filePath.clear();
    EXPECT_EQ(result.FindFormat("MC_mp4")->displayName, "Phones and all");
    EXPECT_EQ(result.FindFormat("MC_mp4")->presets[0]->settings.videoBitRate, 1234000);
    // A file of another version is not merged into: this window's catalogue stands alone.
    EXPECT_TRUE(MergeCatalogText(baseText, oursText, "<MediaFormats Version=\"0.1\"/>").empty());
    EXPECT_TRUE(MergeCatalogText(baseText, oursText, "<MediaFormats Version=").empty());
}
