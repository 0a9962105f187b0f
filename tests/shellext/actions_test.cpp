// The file managers' action files on their own.
#include "common/desktop/file_manager_actions.h"
#include "common/desktop/thunar_uca.h"

#include "test_support.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace desktop;

namespace {

// Points FileManagerActions at data, config and two system folders inside a temporary folder, so
// the tests touch no real user files.
class ActionsTest : public ::testing::Test {
protected:
    // Folders() reads dir_, which is declared before actions_ and so is already constructed when
    // this initializer runs.
    ActionsTest() : actions_(Folders()) {}
    ActionFolders Folders() const {
        return {dir_.file("data"), dir_.file("config"), {dir_.file("etc1"), dir_.file("etc2")}};
    }
    // Test action: id, menu label and program arguments; the program path holds a blank, so every
    // writer must quote it.
    const ContextAction kAction{"vantrel-Test", "Do it", {"/opt/my app/host", "Test"}};
    testsupport::TempDir dir_;
    FileManagerActions actions_;
};

}  // namespace

TEST_F(ActionsTest, Quoting) {
    // The single quote ends the quoting, is written as \' and quoting reopens, so "it's" becomes
    // 'it'\''s'.
    EXPECT_EQ(ShellQuote("/opt/it's"), "'/opt/it'\\''s'");
    EXPECT_EQ(DesktopExecQuote("/usr/bin/x"), "/usr/bin/x");
    // A plain path stays bare; one needing quotes is wrapped in double quotes, with each quote,
    // dollar, backquote and backslash inside escaped by a backslash.
    EXPECT_EQ(DesktopExecQuote("/opt/my \"app\"/$x`y`\\z"), "\"/opt/my \\\"app\\\"/\\$x\\`y\\`\\\\z\"");
    // A backslash becomes two backslashes and a newline becomes the two characters \n.
    EXPECT_EQ(KeyFileEscape("a\\b\nc"), "a\\\\b\\nc");

    // Both the label and the path hold a percent sign, which the desktop entry must double.
    ASSERT_TRUE(actions_.Install({"vantrel-Q", "50% off", {"/opt/100% app/host", "Q"}}));
    const std::string text = testsupport::ReadFile(actions_.DolphinFile("vantrel-Q"));
    // The percent sign doubled for the field codes, the blank path quoted.
    EXPECT_NE(text.find("Exec=\"/opt/100%% app/host\" Q %F\n"), std::string::npos) << text;
}

TEST_F(ActionsTest, InstallRemoveAndList) {
    ASSERT_TRUE(actions_.Install(kAction));
    // Installing twice must replace the entry, so one id is listed and the id occurs once in the
    // uca file, where find equals rfind.
    ASSERT_TRUE(actions_.Install(kAction));  // again: replaced, not doubled
    EXPECT_EQ(actions_.InstalledIds(), std::vector<std::string>{"vantrel-Test"});
    const std::string uca = testsupport::ReadFile(actions_.ThunarFile());
    EXPECT_EQ(uca.find("vantrel-Test"), uca.rfind("vantrel-Test"));
    // The uca command shell-quotes each argument and ends with %F.
    EXPECT_NE(uca.find("<command>'/opt/my app/host' 'Test' %F</command>"), std::string::npos) << uca;

    ASSERT_TRUE(actions_.Remove("vantrel-Test"));
    EXPECT_TRUE(actions_.InstalledIds().empty());
    // Remove deletes every writer's file, including the script named after the label.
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
    // Install fails because the broken uca.xml and the user's script block two writers, yet both
    // files stay byte for byte as they were.
    EXPECT_FALSE(actions_.Install(kAction));
    EXPECT_EQ(testsupport::ReadFile(mine), "#!/bin/sh\necho mine\n");
    EXPECT_EQ(testsupport::ReadFile(actions_.ThunarFile()), "<actions><action>");
    // The writers that were not blocked still wrote their files.
    EXPECT_TRUE(std::filesystem::exists(actions_.DolphinFile("vantrel-Test")));  // the others are written
    // Remove fails for the same reason and again leaves both files unchanged.
    EXPECT_FALSE(actions_.Remove("vantrel-Test"));
    EXPECT_EQ(testsupport::ReadFile(mine), "#!/bin/sh\necho mine\n");
    EXPECT_EQ(testsupport::ReadFile(actions_.ThunarFile()), "<actions><action>");
}

// With no uca.xml in the config folder, Install starts from the copy in the second system folder
// and keeps its entries.
TEST_F(ActionsTest, ThunarStartsFromTheSystemCopy) {
    std::filesystem::create_directories(dir_.file("etc2/Thunar"));
    testsupport::WriteFile(dir_.file("etc2/Thunar/uca.xml"),
                           "<?xml version=\"1.0\"?>\n<actions><action><name>Open Terminal Here</name>"
                           "<unique-id>1-1</unique-id><command>exo-open %f</command></action></actions>\n");
    ASSERT_TRUE(actions_.Install(kAction));
    const std::string uca = testsupport::ReadFile(actions_.ThunarFile());
    EXPECT_NE(uca.find("Open Terminal Here"), std::string::npos) << uca;
    EXPECT_NE(uca.find("vantrel-Test"), std::string::npos);
    // Only ids starting with the prefix are listed, so the system's "1-1" entry is not.
    EXPECT_EQ(ThunarActionIds(actions_.ThunarFile(), "vantrel-"), std::vector<std::string>{"vantrel-Test"});
}

// Thunar's own file as Debian ships it (a DOCTYPE with an internal subset,
// translated names): ours goes in and out, and every other byte stays.
TEST_F(ActionsTest, TheSystemsThunarFileKeepsEveryByte) {
    const std::string system = "/etc/xdg/Thunar/uca.xml";
    // Uses the uca.xml installed on this machine and skips when it is absent.
    if (!std::filesystem::exists(system)) GTEST_SKIP() << system << " is missing (Debian package thunar-data)";
    const std::string original = testsupport::ReadFile(system);
    // Seeded by us from the system's copy, or a copy the user already has.
    for (const bool seeded : {true, false}) {
        SCOPED_TRACE(seeded ? "seeded" : "copied");
        const std::string base = dir_.file(seeded ? "seeded" : "copied");
        // The first system folder does not exist, so seeding must fall through to /etc/xdg.
        FileManagerActions actions({base + "/data", base + "/config", {base + "/none", "/etc/xdg"}});
        if (!seeded) {
            std::filesystem::create_directories(base + "/config/Thunar");
            std::filesystem::copy_file(system, actions.ThunarFile());
        }
        ASSERT_TRUE(actions.Install(kAction)) << testing::PrintToString(actions.Problems());
        const std::string text = testsupport::ReadFile(actions.ThunarFile());
        // Everything before the last </actions> and everything from it on must be unchanged; the
        // new action lies between the two.
        const size_t close = original.rfind("</actions>");
        EXPECT_EQ(text.substr(0, close), original.substr(0, close));
        // The tail is compared by length from the end, since the inserted action shifts its
        // position in `text`.
        EXPECT_EQ(text.substr(text.size() - (original.size() - close)), original.substr(close));
        // The escaped form "]&gt;" of the DOCTYPE's end must never be written.
        EXPECT_EQ(text.find("]&gt;"), std::string::npos);
        EXPECT_EQ(ThunarActionIds(actions.ThunarFile(), "vantrel-"), std::vector<std::string>{"vantrel-Test"});
        ASSERT_TRUE(actions.Install(kAction));  // again: the same text
        EXPECT_EQ(testsupport::ReadFile(actions.ThunarFile()), text);
        ASSERT_TRUE(actions.Remove(kAction.id));
        // Removing our action gives the original bytes back in both the seeded and the copied
        // case.
        EXPECT_EQ(testsupport::ReadFile(actions.ThunarFile()), original);
    }
}

TEST_F(ActionsTest, ThunarFilesOfOtherShapes) {
    std::filesystem::create_directories(dir_.file("config/Thunar"));
    const std::string ours = "<action><name>Old</name><unique-id>vantrel-Test</unique-id><command>old</command></action>";
    struct Case {
        const char* what;
        std::string text;
        bool restored;  // removing ours gives the text back exactly
    };
    // Only the last case must come back exactly after removal; in the others only the listed
    // pieces must survive.
    const Case cases[] = {
        {"one line, a comment, CDATA and entities",
         "<?xml version=\"1.0\"?>\n<!-- mine -->\n<actions><action><name>A &amp; B</name><unique-id>1</unique-id>"
         "<command><![CDATA[x < y]]></command></action></actions>",
         false},
        {"an empty root", "<?xml version=\"1.0\"?>\n<actions/>\n", false},
        {"ours twice around the user's",
         "<actions>\n" + ours + "\n<action><unique-id>2</unique-id><name>Mine</name></action>\n" + ours + "\n</actions>\n",
         false},
        {"Thunar's layout", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n<action>\n\t<name>Mine ☃</name>\n"
                            "\t<unique-id>3</unique-id>\n</action>\n</actions>\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::WriteFile(actions_.ThunarFile(), c.text);
        ASSERT_TRUE(actions_.Install(kAction)) << testing::PrintToString(actions_.Problems());
        const std::string text = testsupport::ReadFile(actions_.ThunarFile());
        // Whatever the shape, exactly one of our ids is listed after Install, carrying the new
        // command.
        EXPECT_EQ(ThunarActionIds(actions_.ThunarFile(), "vantrel-"), std::vector<std::string>{"vantrel-Test"});
        EXPECT_NE(text.find("<command>'/opt/my app/host' 'Test' %F</command>"), std::string::npos) << text;
        // A piece is checked only in the cases whose text holds it.
        for (const char* kept : {"A &amp; B", "<![CDATA[x < y]]>", "<!-- mine -->", "Mine"})
            if (c.text.find(kept) != std::string::npos) {
                EXPECT_NE(text.find(kept), std::string::npos) << kept;
            }
        ASSERT_TRUE(actions_.Remove(kAction.id));
        const std::string after = testsupport::ReadFile(actions_.ThunarFile());
        EXPECT_TRUE(ThunarActionIds(actions_.ThunarFile(), "vantrel-").empty());
        if (c.restored) {
            EXPECT_EQ(after, c.text);
        }
    }
}

TEST_F(ActionsTest, AThunarFileThatCannotBeReadIsLeftAndSaidSo) {
    std::filesystem::create_directories(dir_.file("config/Thunar"));
    // Four files Install cannot read: a DOCTYPE with an escaped end, a byte that is not UTF-8, an
    // unclosed element and a root other than actions.
    const std::string cases[] = {
        // What an older registration made of Thunar's file.
        "<?xml version=\"1.0\"?>\n<!DOCTYPE actions [\n<!ELEMENT actions (action)+>\n]&gt;\n<actions>\n</actions>\n",
        std::string("<actions><action><name>caf\xe9</name></action></actions>\n"),  // not UTF-8
        "<actions><action>",
        "<menu></menu>\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        testsupport::WriteFile(actions_.ThunarFile(), text);
        EXPECT_FALSE(actions_.Install(kAction));
        EXPECT_EQ(testsupport::ReadFile(actions_.ThunarFile()), text);
        // The last problem must name the file and say it was left unchanged.
        ASSERT_FALSE(actions_.Problems().empty());
        EXPECT_NE(actions_.Problems().back().find(actions_.ThunarFile()), std::string::npos);
        EXPECT_NE(actions_.Problems().back().find("left unchanged"), std::string::npos);
        // Remove fails on the same file and still leaves its text untouched.
        EXPECT_FALSE(actions_.Remove(kAction.id));
        EXPECT_EQ(testsupport::ReadFile(actions_.ThunarFile()), text);
    }
}
