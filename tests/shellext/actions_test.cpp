// The file managers' action files on their own.
#include "common/desktop/file_manager_actions.h"
#include "common/desktop/thunar_uca.h"

#include "test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

class ActionsTest : public ::testing::Test {
protected:
    ActionsTest() : actions_(Folders()) {}
    ActionFolders Folders() const {
        return {dir_.file("data"), dir_.file("config"), {dir_.file("etc1"), dir_.file("etc2")}};
    }
    const ContextAction kAction{"vantrel-Test", "Do it", {"/opt/my app/host", "Test"}};
    testsupport::TempDir dir_;
    FileManagerActions actions_;
};

}  // namespace

TEST_F(ActionsTest, Quoting) {
    EXPECT_EQ(ShellQuote("/opt/it's"), "'/opt/it'\\''s'");
    EXPECT_EQ(DesktopExecQuote("/usr/bin/x"), "/usr/bin/x");
    EXPECT_EQ(DesktopExecQuote("/opt/my \"app\"/$x`y`\\z"), "\"/opt/my \\\"app\\\"/\\$x\\`y\\`\\\\z\"");
    EXPECT_EQ(KeyFileEscape("a\\b\nc"), "a\\\\b\\nc");

    ASSERT_TRUE(actions_.Install({"vantrel-Q", "50% off", {"/opt/100% app/host", "Q"}}));
    const std::string text = testsupport::ReadFile(actions_.DolphinFile("vantrel-Q"));
    // The percent sign doubled for the field codes, the blank path quoted.
    EXPECT_NE(text.find("Exec=\"/opt/100%% app/host\" Q %F\n"), std::string::npos) << text;
}

TEST_F(ActionsTest, InstallRemoveAndList) {
    ASSERT_TRUE(actions_.Install(kAction));
    ASSERT_TRUE(actions_.Install(kAction));  // again: replaced, not doubled
    EXPECT_EQ(actions_.InstalledIds(), std::vector<std::string>{"vantrel-Test"});
    const std::string uca = testsupport::ReadFile(actions_.ThunarFile());
    EXPECT_EQ(uca.find("vantrel-Test"), uca.rfind("vantrel-Test"));
    EXPECT_NE(uca.find("<command>'/opt/my app/host' 'Test' %F</command>"), std::string::npos) << uca;

    ASSERT_TRUE(actions_.Remove("vantrel-Test"));
    EXPECT_TRUE(actions_.InstalledIds().empty());
    for (const std::string& file : {actions_.DolphinFile("vantrel-Test"), actions_.NemoFile("vantrel-Test"),
                                    actions_.FmActionFile("vantrel-Test"), actions_.NautilusScriptsFolder() + "/Do it"})
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(ActionsTest, OthersFilesStay) {
    // A Nautilus script of the user's with the same name, and a broken uca.xml.
    std::filesystem::create_directories(actions_.NautilusScriptsFolder());
    const std::string mine = actions_.NautilusScriptsFolder() + "/Do it";
    testsupport::WriteFile(mine, "#!/bin/sh\necho mine\n");
    std::filesystem::create_directories(dir_.file("config/Thunar"));
    testsupport::WriteFile(actions_.ThunarFile(), "<actions><action>");
    EXPECT_FALSE(actions_.Install(kAction));
    EXPECT_EQ(testsupport::ReadFile(mine), "#!/bin/sh\necho mine\n");
    EXPECT_EQ(testsupport::ReadFile(actions_.ThunarFile()), "<actions><action>");
    EXPECT_TRUE(std::filesystem::exists(actions_.DolphinFile("vantrel-Test")));  // the others are written
    EXPECT_FALSE(actions_.Remove("vantrel-Test"));
    EXPECT_EQ(testsupport::ReadFile(mine), "#!/bin/sh\necho mine\n");
    EXPECT_EQ(testsupport::ReadFile(actions_.ThunarFile()), "<actions><action>");
}

TEST_F(ActionsTest, ThunarStartsFromTheSystemCopy) {
    std::filesystem::create_directories(dir_.file("etc2/Thunar"));
    testsupport::WriteFile(dir_.file("etc2/Thunar/uca.xml"),
                           "<?xml version=\"1.0\"?>\n<actions><action><name>Open Terminal Here</name>"
                           "<unique-id>1-1</unique-id><command>exo-open %f</command></action></actions>\n");
    ASSERT_TRUE(actions_.Install(kAction));
    const std::string uca = testsupport::ReadFile(actions_.ThunarFile());
    EXPECT_NE(uca.find("Open Terminal Here"), std::string::npos) << uca;
    EXPECT_NE(uca.find("vantrel-Test"), std::string::npos);
    EXPECT_EQ(ThunarActionIds(actions_.ThunarFile(), "vantrel-"), std::vector<std::string>{"vantrel-Test"});
}
