// Whether a program registers itself on the desktop depends on where it runs
// from: an installation holding its entry, or anything else.
#include "common/desktop/app_registration.h"
#include "player/app/file_type.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace desktop;
namespace fs = std::filesystem;

namespace {

void WriteFile(const std::string& path, const std::string& text = "x") {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

TEST(InstalledDesktopEntry, OnlyAnInstalledSuiteFolderWithItsEntryCounts) {
    testsupport::TempDir root;
    const std::string prefix = root.file("usr");
    WriteFile(prefix + "/share/applications/org.vantrel.Pellary.desktop");
    // A build folder whose grandparent happens to hold an entry is no installation.
    WriteFile(root.file("share/applications/org.vantrel.Pellary.desktop"));
    fs::create_directories(root.file("src/build"));
    struct Case {
        std::string folder, id, expected;
    } cases[] = {
        {prefix + "/lib/vantrel", kPellaryDesktopId, prefix + "/share/applications/org.vantrel.Pellary.desktop"},
        {prefix + "/lib/vantrel/", kPellaryDesktopId, prefix + "/share/applications/org.vantrel.Pellary.desktop"},
        {prefix + "/lib/vantrel", kCorvinaDesktopId, ""},
        {prefix + "/lib/vantrel", "../applications/org.vantrel.Pellary.desktop", ""},
        {prefix + "/lib/vantrel", "", ""},
        {root.file("src/build"), kPellaryDesktopId, ""},
        {prefix + "/lib/xvantrel", kPellaryDesktopId, ""},
        {"", kPellaryDesktopId, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InstalledDesktopEntry(c.folder, c.id), c.expected) << c.folder << " " << c.id;
}

TEST(RegisterApplication, AnInstallationWithTheEntryWritesNothingElseRegisters) {
    testsupport::TempDir root;
    const std::string suite = root.file("usr/lib/vantrel");
    fs::create_directories(suite);
    WriteFile(root.file("usr/share/icons/hicolor/scalable/apps/org.vantrel.Corvina.svg"), "<svg/>");
    XdgDirs dirs;
    dirs.configHome = root.file("home/config");
    dirs.dataHome = root.file("home/data");
    const std::string userEntry = dirs.dataHome + "/applications/org.vantrel.Corvina.desktop";
    const std::string userIcon = dirs.dataHome + "/icons/hicolor/scalable/apps/org.vantrel.Corvina.svg";

    // Installed without its entry: the program registers itself, icon from the theme folder.
    EXPECT_TRUE(RegisterApplication(dirs, CorvinaIdentity(), suite + "/Corvina", suite, {"video/mp4"}));
    EXPECT_TRUE(fs::exists(userEntry));
    EXPECT_EQ(ReadFile(userIcon), "<svg/>");

    // With its entry, a fresh home stays empty.
    WriteFile(root.file("usr/share/applications/org.vantrel.Corvina.desktop"));
    fs::remove_all(dirs.dataHome);
    EXPECT_TRUE(RegisterApplication(dirs, CorvinaIdentity(), suite + "/Corvina", suite, {"video/mp4"}));
    EXPECT_FALSE(fs::exists(dirs.dataHome));
}

// The installed entry offers Pellary for every file type it starts with, as
// the entry a build tree writes does.
TEST(InstalledEntries, PellaryListsTheTypesOfItsBuiltInFileTypes) {
    const std::string text = ReadFile(std::string(VANTREL_SOURCE_DIR) + "/resources/desktop/org.vantrel.Pellary.desktop");
    std::string listed;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("MimeType=", 0) == 0)
            listed = ";" + line.substr(9);
    ASSERT_FALSE(listed.empty());
    std::vector<std::string> extensions;
    for (const player::FileType& type : player::BuiltInFileTypes())
        extensions.push_back(type.extension);
    std::vector<std::string> types = MimeTypesForExtensions(extensions);
    types.push_back("application/x-vantrel-play");
    for (const std::string& type : types)
        EXPECT_NE(listed.find(";" + type + ";"), std::string::npos) << type;
}
