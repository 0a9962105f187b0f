// A damaged MediaFormats.xml: every format and preset that still reads is
// kept, the damaged file is kept as it was under a dated name, only what is
// missing comes from the built-in catalogue, and the user is told.
#include "converter/catalog/catalog_enumeration.h"
#include "converter/catalog/catalog_file.h"
#include "converter/catalog/media_format.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

using namespace catalog;
namespace fs = std::filesystem;
using testsupport::TempDir;

namespace {

// The user's months of work: a preset of their own and a renamed built-in one.
std::string UsersCatalogueText(const std::string& path) {
    // Starts from the built-in catalogue, appends a copy of the first MP3 preset renamed and set
    // to 96000, and renames the second MP4 preset. It then writes the file and returns its bytes;
    // every damaged case below is cut or rewritten from these bytes.
    auto catalog = MakeBuiltInCatalog();
    MediaFormat* mp3 = catalog->FindFormat("MC_mp3");
    PresetPtr mine = NewPreset(*mp3);
    PresetRecord record = mp3->presets[0]->settings;
    record.name.Assign("MyEdited 96k");
    record.audioBitRate = 96000;
    EXPECT_TRUE(AssignPreset(*mine, record));
    mp3->presets.push_back(mine);
    catalog->FindFormat("MC_mp4")->presets[1]->settings.name.Assign("Mine \xC3\xBC");
    EXPECT_EQ(WriteCatalogFile(path, *catalog), 0);
    return testsupport::ReadFile(path);
}

// Returns the first preset of `format` whose name equals `name`, or null; the format itself must
// exist, since FindFormat's result is used directly.
const FormatPreset* FindPreset(const FormatCatalog& catalog, const char* format, std::string_view name) {
    for (const PresetPtr& preset : catalog.FindFormat(format)->presets)
        if (preset->settings.name.view() == name)
            return preset.get();
    return nullptr;
}

// Every built-in preset name of every format is in `catalog`.
void ExpectEveryBuiltInName(const FormatCatalog& catalog) {
    const auto builtIn = MakeBuiltInCatalog();
    for (const MediaFormat* format : builtIn->Formats()) {
        std::set<std::string> have;
        for (const PresetPtr& preset : catalog.FindFormat(format->identifier)->presets)
            have.insert(preset->settings.name.str());
        for (const PresetPtr& preset : format->presets) {
            // The second MP4 preset is skipped because UsersCatalogueText renamed it, so its
            // built-in name is not expected in the loaded catalogue.
            if (format->identifier == "MC_mp4" && preset == format->presets[1])
                continue;  // renamed by the user
            EXPECT_TRUE(have.count(preset->settings.name.str())) << format->identifier << " "
                                                                  << preset->settings.name.str();
        }
    }
}

// Collects every entry of `folder` whose file name begins with the damaged-copy prefix; rfind from
// position 0 matches only at the start of the name.
std::vector<fs::path> DatedCopies(const fs::path& folder) {
    std::vector<fs::path> kept;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind("MediaFormats.xml.damaged-", 0) == 0)
            kept.push_back(entry.path());
    return kept;
}

// Rewrites each two-byte sequence led by 0xC3 as one byte, 0xC0 | (second & 0x3F), so C3 A9
// becomes C0|29 = E9. Every other byte passes through unchanged, including other lead bytes and a
// 0xC3 in the last position.
std::string ToLatin1(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3 && i + 1 < utf8.size())
            out += static_cast<char>(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        else
            out += static_cast<char>(c);
    }
    return out;
}

// Prefixes the FF FE byte-order mark and follows each input byte with a zero byte, which is
// little-endian UTF-16 for one-byte input.
std::string ToUtf16(const std::string& latin1) {
    std::string out = "\xFF\xFE";
    for (const char c : latin1) {
        out += c;
        out += '\0';
    }
    return out;
}

}  // namespace

TEST(CatalogSalvage, DamagedFilesKeepEveryPresetThatReads) {
    TempDir scratch;
    const std::string whole = UsersCatalogueText(scratch.file("whole.xml"));
    const size_t device = whole.find("<MCG_Device");
    const size_t avi = whole.find("<MC_avi ");
    ASSERT_NE(device, std::string::npos);
    // The user's own preset must lie before the device group, because every cut below falls after
    // that group starts and must leave the preset readable.
    ASSERT_LT(whole.find("MyEdited 96k"), device);
    std::string zeroed = whole;
    // Overwrites 300 bytes with zeros, from 400 to 700 past the start of the AVI format, so the
    // file keeps its length and its tail.
    std::fill(zeroed.begin() + static_cast<long>(avi) + 400, zeroed.begin() + static_cast<long>(avi) + 700, '\0');
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cuts keep the four characters "<Vid" of a Video element, two characters into a
    // Resolution value (the 12 characters of `Resolution="` plus 2), and one character past the
    // 11-character device group tag.
    const Case cases[] = {
        {"cut mid-element", whole.substr(0, whole.find("<Video ", device + 3000) + 4)},
        {"cut mid-attribute", whole.substr(0, whole.find("Resolution=\"", device + 5000) + 14)},
        {"cut mid-group", whole.substr(0, device + 12)},
        {"a block of zeros in the middle", zeroed},
        {"Latin-1", ToLatin1(whole)},
        {"UTF-16", ToUtf16(ToLatin1(whole))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "MediaFormats.xml";
        testsupport::WriteFile(file.string(), c.bytes);
        {
            FormatCatalog catalog;
            LoadCatalogFromDataFolder(catalog, dir.path());
            const FormatPreset* mine = FindPreset(catalog, "MC_mp3", "MyEdited 96k");
            ASSERT_TRUE(mine);
            EXPECT_EQ(mine->settings.audioBitRate, 96000);
            EXPECT_TRUE(FindPreset(catalog, "MC_mp4", "Mine \xC3\xBC"));
            ExpectEveryBuiltInName(catalog);
            // Told, with where the damaged file is; nothing written over it yet.
            const std::vector<fs::path> kept = DatedCopies(dir.path());
            // Exactly one dated copy must exist, byte for byte the damaged input, and its full
            // path must appear in the notice meant for the user.
            ASSERT_EQ(kept.size(), 1u);
            EXPECT_EQ(testsupport::ReadFile(kept[0].string()), c.bytes);
            EXPECT_NE(catalog.userNotice.find(kept[0].string()), std::string::npos) << catalog.userNotice;
            EXPECT_NE(catalog.userNotice.find("presets were read"), std::string::npos) << catalog.userNotice;
            EXPECT_TRUE(catalog.salvaged);
            // While the salvaged catalogue is still alive, the damaged file itself has not been
            // touched.
            EXPECT_EQ(testsupport::ReadFile(file.string()), c.bytes);
        }
        // At the end the salvaged catalogue is written; the next start reads it whole and tells nothing.
        FormatCatalog again;
        LoadCatalogFromDataFolder(again, dir.path());
        EXPECT_EQ(again.loadStatus, CatalogLoadStatus::Loaded);
        EXPECT_TRUE(again.userNotice.empty());
        EXPECT_TRUE(FindPreset(again, "MC_mp3", "MyEdited 96k"));
        EXPECT_TRUE(FindPreset(again, "MC_mp4", "Mine \xC3\xBC"));
        again.filePath.clear();
        // The clean reload makes no second dated copy.
        EXPECT_EQ(DatedCopies(dir.path()).size(), 1u);
    }
}

TEST(CatalogSalvage, FilesWithNothingToSalvageAreToldOfAndLeftWhereTheyCannotBeRead) {
    {
        SCOPED_TRACE("empty");
        TempDir dir;
        testsupport::WriteFile(dir.file("MediaFormats.xml"), "");
        FormatCatalog catalog;
        LoadCatalogFromDataFolder(catalog, dir.path());
        EXPECT_NE(catalog.userNotice.find("was empty"), std::string::npos);
        // An empty file yields as many presets as the built-in catalogue has.
        EXPECT_EQ(EnumeratePresets(catalog).size(), EnumeratePresets(*MakeBuiltInCatalog()).size());
    }
    {
        SCOPED_TRACE("a folder in its place");
        TempDir dir;
        // A directory with the catalogue's file name must be reported as unreadable and as a
        // folder, saving must fail with -1, and the directory must remain.
        fs::create_directory(dir.path() / "MediaFormats.xml");
        FormatCatalog catalog;
        LoadCatalogFromDataFolder(catalog, dir.path());
        EXPECT_NE(catalog.userNotice.find("cannot be read"), std::string::npos);
        EXPECT_NE(catalog.userNotice.find("is a folder"), std::string::npos);
        EXPECT_EQ(SaveCatalog(catalog), -1);
        EXPECT_TRUE(fs::is_directory(dir.path() / "MediaFormats.xml"));
    }
    {
        SCOPED_TRACE("unreadable");
        TempDir dir;
        const std::string whole = UsersCatalogueText(dir.file("MediaFormats.xml"));
        ::chmod(dir.file("MediaFormats.xml").c_str(), 0);
        ::chmod(dir.path().c_str(), 0755);
        // As a user who may not read the file (root reads everything).
        const pid_t pid = fork();
        // A root child drops its group ids before its user ids, because once root is given up the
        // group can no longer be changed; it exits with 3 if either call fails. Exit status 0
        // means the notice said the file cannot be read and SaveCatalog returned -1.
        if (pid == 0) {
            if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
                _exit(3);
            FormatCatalog catalog;
            LoadCatalogFromDataFolder(catalog, dir.path());
            const bool told = catalog.userNotice.find("cannot be read") != std::string::npos;
            _exit(told && SaveCatalog(catalog) == -1 ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        // The unreadable file was neither rewritten nor replaced.
        EXPECT_EQ(testsupport::ReadFile(dir.file("MediaFormats.xml")), whole);  // left exactly as it was
    }
}
