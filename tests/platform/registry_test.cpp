/*
 * Tests platform::Registry on a hive folder inside a temporary directory: typed values and name
 * lookup that ignores letter case, escaping through the .reg text file, key enumeration and
 * deletion, the ClassesRoot view merged from user and machine classes, files written by hand,
 * repair of damaged hives, the RegistryProfile sections and batches, and the choice of default
 * folder. Several tests read through a second Registry opened on the same folder, so the round
 * trip through the saved file is what gets checked. Repair tests drain TakeRegistryNotices before
 * acting, so the notices they count come from that case alone.
 */
#include "platform/registry.h"
#include "platform/registry_profile.h"
#include "platform/registry_repair.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::RegRoot;
using platform::RegStatus;
using platform::RegType;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

// dir must stay declared before reg, because members are built in declaration order and reg's
// initializer calls dir.file.
class RegistryTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    platform::Registry reg{dir.file("registry")};
};

}  // namespace

TEST_F(RegistryTest, TypedValuesDefaultValueAndKindMismatch) {
    const char* key = "Software\\Vantrel\\Corvina\\Settings";
    ASSERT_EQ(reg.SetDword(RegRoot::CurrentUser, key, "Overwrite", 4), RegStatus::Ok);
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, key, "FolderDialog.LastFolder", "/home/u/Videos"), RegStatus::Ok);
    // An empty value name is the key's default value, which the file writes as @ (checked at the
    // end).
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, key, "", "default text"), RegStatus::Ok);
    // Checks that the top of the unsigned 32-bit range comes back unchanged.
    ASSERT_EQ(reg.SetDword(RegRoot::CurrentUser, key, "Big", 0xFFFFFFFFu), RegStatus::Ok);

    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, key, "Overwrite"), 4u);
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, key, "Big"), 0xFFFFFFFFu);
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, key, "FolderDialog.LastFolder"), "/home/u/Videos");
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, key, ""), "default text");
    // Names are found whatever their letter case; a value of another kind is no value.
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, "software\\VANTREL\\corvina\\settings", "OVERWRITE"), 4u);
    // A value stored as the other kind reads as missing, the same as a name that is not there.
    EXPECT_FALSE(reg.GetString(RegRoot::CurrentUser, key, "Overwrite"));
    EXPECT_FALSE(reg.GetDword(RegRoot::CurrentUser, key, "FolderDialog.LastFolder"));
    EXPECT_FALSE(reg.GetDword(RegRoot::CurrentUser, key, "Missing"));
    EXPECT_FALSE(reg.GetString(RegRoot::CurrentUser, "Software\\Nowhere", ""));

    // The file is .reg text with the full key path.
    const std::string text = ReadFile(reg.HiveFile(RegRoot::CurrentUser));
    // rfind with position 0 is a starts-with test: the header must be the very first line of the
    // file.
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n", 0), 0u);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Vantrel\\Corvina\\Settings]\n"), std::string::npos);
    // dword values are written as eight hex digits, so 4 becomes 00000004.
    EXPECT_NE(text.find("\"Overwrite\"=dword:00000004\n"), std::string::npos);
    EXPECT_NE(text.find("@=\"default text\"\n"), std::string::npos);
}

TEST_F(RegistryTest, StringsThatNeedEscapingSurviveTheFile) {
    const std::vector<std::string> texts = {
        "C:\\Video\\",                        // backslashes
        "say \"hi\"",                         // quotes
        "line one\nline two\ttab\r",          // control characters
        "Grüße – 日本語 🎬",                   // non-ASCII, outside the BMP too
        "",                                   // empty
        "] [HKEY_CURRENT_USER\\x] =dword:1",  // looks like syntax
    };
    // Each value name also holds a quote and a backslash, so escaping is tested in names as well
    // as in data.
    for (size_t i = 0; i < texts.size(); ++i)
        ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\T", "v\"\\" + std::to_string(i), texts[i]),
                  RegStatus::Ok);
    // Reading through a separate Registry on the same folder tests the round trip through the
    // saved text.
    platform::Registry fresh(reg.Folder());
    for (size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(fresh.GetString(RegRoot::CurrentUser, "Software\\T", "v\"\\" + std::to_string(i)), texts[i]) << i;
    EXPECT_EQ(fresh.CheckHive(RegRoot::CurrentUser), RegStatus::Ok);
}

TEST_F(RegistryTest, EnumerationDeleteValueAndSubtreeDelete) {
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\A\\Recent\\Folders", "01", "x"), RegStatus::Ok);
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\A\\Recent\\Folders\\Deeper", "z", "y"), RegStatus::Ok);
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\A\\Recent\\Filters", "01", "*.mp4"), RegStatus::Ok);
    ASSERT_EQ(reg.CreateKey(RegRoot::CurrentUser, "Software\\A\\Empty"), RegStatus::Ok);
    ASSERT_EQ(reg.SetDword(RegRoot::CurrentUser, "Software\\A", "One", 1), RegStatus::Ok);
    ASSERT_EQ(reg.SetDword(RegRoot::CurrentUser, "Software\\A", "Two", 2), RegStatus::Ok);

    // Subkeys come back in creation order, not sorted: Recent was made before Empty, although
    // Empty sorts first.
    EXPECT_EQ(reg.EnumSubkeys(RegRoot::CurrentUser, "Software\\A"), (std::vector<std::string>{"Recent", "Empty"}));
    auto values = reg.EnumValues(RegRoot::CurrentUser, "Software\\A");
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "One");
    EXPECT_EQ(values[1].type, RegType::Dword);
    EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, "Software\\A\\Empty"));  // an empty key is kept

    // The lowercase name still finds One; the second delete finds nothing and reports NotFound
    // rather than Ok.
    EXPECT_EQ(reg.DeleteValue(RegRoot::CurrentUser, "Software\\A", "one"), RegStatus::Ok);
    EXPECT_EQ(reg.DeleteValue(RegRoot::CurrentUser, "Software\\A", "one"), RegStatus::NotFound);
    // DeleteTree removes the key and every key under it, Deeper included, but leaves the sibling
    // Filters untouched.
    EXPECT_EQ(reg.DeleteTree(RegRoot::CurrentUser, "Software\\A\\Recent\\Folders"), RegStatus::Ok);
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\A\\Recent\\Folders"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\A\\Recent\\Folders\\Deeper"));
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\A\\Recent\\Filters", "01"), "*.mp4");
    EXPECT_EQ(reg.DeleteTree(RegRoot::CurrentUser, "Software\\A\\Recent\\Folders"), RegStatus::NotFound);
    // An empty path is refused as InvalidName, so the whole hive cannot be deleted this way; a key
    // name with a newline is refused the same way.
    EXPECT_EQ(reg.DeleteTree(RegRoot::CurrentUser, ""), RegStatus::InvalidName);
    EXPECT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\Bad\nName", "v", "x"), RegStatus::InvalidName);
}

TEST_F(RegistryTest, ClassesRootIsTheUserClassesOverTheMachineClasses) {
    // The machine side holds two values for .mp4 and the only .avi key; the user side overrides
    // the .mp4 default value and adds .play.
    ASSERT_EQ(reg.SetString(RegRoot::LocalMachine, "Software\\Classes\\.mp4", "", "machine.mp4"), RegStatus::Ok);
    ASSERT_EQ(reg.SetString(RegRoot::LocalMachine, "Software\\Classes\\.mp4", "Content Type", "video/mp4"),
              RegStatus::Ok);
    ASSERT_EQ(reg.SetString(RegRoot::LocalMachine, "Software\\Classes\\.avi", "", "machine.avi"), RegStatus::Ok);
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\Classes\\.mp4", "", "user.mp4"), RegStatus::Ok);
    ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\Classes\\.play", "", "Pellary.play"), RegStatus::Ok);

    // Lookups merge value by value: the user's default wins for .mp4, while Content Type, set only
    // on the machine side, still shows through.
    EXPECT_EQ(reg.GetString(RegRoot::ClassesRoot, ".mp4", ""), "user.mp4");
    EXPECT_EQ(reg.GetString(RegRoot::ClassesRoot, ".mp4", "Content Type"), "video/mp4");
    EXPECT_EQ(reg.GetString(RegRoot::ClassesRoot, ".avi", ""), "machine.avi");
    // User keys come first, then keys only the machine has; .mp4 exists on both sides but is
    // listed once.
    EXPECT_EQ(reg.EnumSubkeys(RegRoot::ClassesRoot, ""), (std::vector<std::string>{".mp4", ".play", ".avi"}));
    // Two values: the user's default plus the machine's Content Type, the two defaults counting as
    // one.
    EXPECT_EQ(reg.EnumValues(RegRoot::ClassesRoot, ".mp4").size(), 2u);

    // A key only the machine has is changed there; a new key goes to the user.
    ASSERT_EQ(reg.SetString(RegRoot::ClassesRoot, ".avi", "Extra", "1"), RegStatus::Ok);
    EXPECT_EQ(reg.GetString(RegRoot::LocalMachine, "Software\\Classes\\.avi", "Extra"), "1");
    ASSERT_EQ(reg.SetString(RegRoot::ClassesRoot, ".mkv", "", "user.mkv"), RegStatus::Ok);
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Classes\\.mkv", ""), "user.mkv");

    // Deleting through the merged view removes the key from the view.
    EXPECT_EQ(reg.DeleteTree(RegRoot::ClassesRoot, ".mp4"), RegStatus::Ok);
    EXPECT_FALSE(reg.KeyExists(RegRoot::ClassesRoot, ".mp4"));
    EXPECT_TRUE(reg.KeyExists(RegRoot::ClassesRoot, ".avi"));
}

TEST_F(RegistryTest, ReadsAFileWrittenByHand) {
    // The folder must be made by hand because nothing has been saved through reg yet.
    std::filesystem::create_directories(reg.Folder());
    // The text has a byte order mark, CRLF line ends, a comment line starting with a semicolon, a
    // hex value continued onto the next line after a trailing backslash, and a hex(1) value in
    // UTF-16 with a closing zero pair, expected to read back as Hi.
    WriteFile(reg.HiveFile(RegRoot::CurrentUser),
              "\xEF\xBB\xBFWindows Registry Editor Version 5.00\r\n"
              "\r\n"
              "; a comment\r\n"
              "[HKEY_CURRENT_USER\\Software\\Hand]\r\n"
              "\"Name\"=\"Value\"\r\n"
              "\"Num\"=dword:0000002a\r\n"
              "\"Bin\"=hex:01,02,\\\r\n"
              "  03,04\r\n"
              "\"Wide\"=hex(1):48,00,69,00,00,00\r\n"
              "@=\"dflt\"\r\n");
    EXPECT_EQ(reg.CheckHive(RegRoot::CurrentUser), RegStatus::Ok);
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Hand", "Name"), "Value");
    // 0000002a is hexadecimal: 2 × 16 + 10 = 42.
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, "Software\\Hand", "Num"), 42u);
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Hand", "Wide"), "Hi");
    EXPECT_EQ(reg.GetString(RegRoot::CurrentUser, "Software\\Hand", ""), "dflt");
    // GetValue gives the raw value; the four bytes show that the continuation line was joined.
    auto bin = reg.GetValue(RegRoot::CurrentUser, "Software\\Hand", "Bin");
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->bytes, (std::vector<uint8_t>{1, 2, 3, 4}));

    // A value of a kind the programs do not use is kept through a rewrite.
    ASSERT_EQ(reg.SetDword(RegRoot::CurrentUser, "Software\\Hand", "Num", 7), RegStatus::Ok);
    bin = reg.GetValue(RegRoot::CurrentUser, "Software\\Hand", "Bin");
    ASSERT_TRUE(bin);
    EXPECT_EQ(bin->type, RegType::Binary);
    EXPECT_EQ(bin->bytes, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(RegistryTest, TextThatIsNotUtf8SurvivesTheUtf16Form) {
    // A control character sends the text to the hex(1) form; bytes that are not
    // UTF-8 there become U+FFFD, and none may turn into a NUL that cuts the rest.
    const struct {
        const char* what;
        std::string text;
        std::string readBack;
    } cases[] = {
        {"overlong NUL", "a\tb\xC0\x80" "c", "a\tb\uFFFD\uFFFDc"},
        {"surrogate", "a\t\xED\xA0\x80z", "a\t\uFFFD\uFFFD\uFFFDz"},
        {"past U+10FFFF", "\t\xF4\x90\x80\x80!", "\t\uFFFD\uFFFD\uFFFD\uFFFD!"},
        {"valid", "\t\xC3\xA9\xF0\x9F\x8E\xB5", "\t\xC3\xA9\xF0\x9F\x8E\xB5"},
    };
    // Each case is read back through a new Registry on the same folder, so the check covers the
    // saved text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(reg.SetString(RegRoot::CurrentUser, "Software\\Odd", "v", c.text), RegStatus::Ok);
        platform::Registry fresh{dir.file("registry")};
        EXPECT_EQ(fresh.GetString(RegRoot::CurrentUser, "Software\\Odd", "v"), c.readBack);
    }
}

namespace {

// Collects the files beside the hive whose names start with the hive's file name followed by
// .damaged-, the copies repair keeps of a damaged hive.
std::vector<std::filesystem::path> DamagedCopies(const std::string& hive) {
    std::vector<std::filesystem::path> kept;
    const std::filesystem::path file(hive);
    for (const auto& e : std::filesystem::directory_iterator(file.parent_path()))
        if (e.path().filename().string().rfind(file.filename().string() + ".damaged-", 0) == 0)
            kept.push_back(e.path());
    return kept;
}

// Makes UTF-16 little-endian text with a byte order mark by putting a zero byte after each
// character, so "AB" becomes FF FE 41 00 42 00; correct only for ASCII input.
std::string Utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

}  // namespace

// A hive with damaged lines keeps every line that reads: the damaged file is kept
// aside, a repaired one takes its place, the program is told once, and settings
// are saved again from then on.
TEST(RegistryRepair, DamagedHivesKeepEveryLineThatReads) {
    const std::string header = "Windows Registry Editor Version 5.00\n\n";
    const std::string good = "[HKEY_CURRENT_USER\\Software\\Vantrel\\Pellary\\Settings]\n\"Volume\"=dword:00000032\n"
                             "\"TempFolder\"=\"/home/u/Temp\"\n\n";
    const std::string after = "[HKEY_CURRENT_USER\\Software\\Vantrel\\Pellary\\Recent\\Files]\n\"01\"=\"/v/a.mp4\"\n";
    struct Case {
        const char* what;
        std::string text;
        bool keepsRecent;  // the line after the damage is readable
    };
    // The first case drops the last six characters of after (.mp4, the closing quote and the
    // newline), leaving its value line unterminated; the two cut cases lose Recent\Files, while
    // the others damage or reshape the file but keep the lines after the damage readable.
    const Case cases[] = {
        {"cut mid-line", header + good + after.substr(0, after.size() - 6), false},
        {"cut in a key line", header + good + "[HKEY_CURRENT_USER\\Soft", false},
        {"a damaged line in the middle", header + good + "\"Zoom\"=dword:xyz\n" + after, true},
        {"a line of junk", header + good + std::string("\x01\x02\x03 junk\n") + after, true},
        {"no header", good + after, true},
        {"UTF-16", Utf16(header + good + after), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDir dir;
        platform::Registry reg{dir.file("registry")};
        std::filesystem::create_directories(reg.Folder());
        const std::string hive = reg.HiveFile(RegRoot::CurrentUser);
        WriteFile(hive, c.text);
        // Drains notices left by earlier cases, so the count below sees only this hive's repair.
        platform::TakeRegistryNotices();

        // The repair and its notice come from these reads alone; nothing is written before the
        // notices are taken.
        platform::RegistryProfile profile("Software\\Vantrel\\Pellary", reg);
        // Volume is stored as 0x32, which reads as 50, so the default of 100 must not appear.
        EXPECT_EQ(profile.GetInt("Settings", "Volume", 100), 50);
        EXPECT_EQ(profile.GetString("Settings", "TempFolder", ""), "/home/u/Temp");
        EXPECT_EQ(profile.GetString("Recent\\Files", "01", ""), c.keepsRecent ? "/v/a.mp4" : "");
        const std::vector<std::string> notices = platform::TakeRegistryNotices();
        ASSERT_EQ(notices.size(), 1u);
        const auto kept = DamagedCopies(hive);
        ASSERT_EQ(kept.size(), 1u);
        // The kept copy holds exactly the damaged text, the UTF-16 case included.
        EXPECT_EQ(ReadFile(kept[0].string()), c.text);
        EXPECT_NE(notices[0].find(kept[0].string()), std::string::npos) << notices[0];
        // Repaired: it reads whole, takes changes again, and nothing more is told.
        EXPECT_EQ(reg.CheckHive(RegRoot::CurrentUser), RegStatus::Ok);
        EXPECT_TRUE(profile.WriteInt("Settings", "Volume", 70));
        // A new Registry reads 70, so the write reached the repaired file.
        EXPECT_EQ(platform::Registry(reg.Folder()).GetDword(RegRoot::CurrentUser, "Software\\Vantrel\\Pellary\\Settings", "Volume"), 70u);
        EXPECT_TRUE(platform::TakeRegistryNotices().empty());
        // Saving after the repair makes no second damaged copy.
        EXPECT_EQ(DamagedCopies(hive).size(), 1u);
    }
}

// These hives are not repaired: an empty file takes a write without any notice, while the other
// two make the write fail with IoError, give one notice and leave the hive as it was.
TEST(RegistryRepair, HivesThatCannotBeReadAreToldOfAndLeftAlone) {
    {
        SCOPED_TRACE("empty");
        testsupport::TempDir dir;
        platform::Registry reg{dir.file("registry")};
        std::filesystem::create_directories(reg.Folder());
        WriteFile(reg.HiveFile(RegRoot::CurrentUser), "");
        platform::TakeRegistryNotices();
        EXPECT_EQ(reg.SetDword(RegRoot::CurrentUser, "Software\\X", "v", 1), RegStatus::Ok);
        EXPECT_TRUE(platform::TakeRegistryNotices().empty());
    }
    {
        SCOPED_TRACE("a folder in its place");
        testsupport::TempDir dir;
        platform::Registry reg{dir.file("registry")};
        // A directory sits where the hive file should be, so the save cannot replace it.
        std::filesystem::create_directories(reg.HiveFile(RegRoot::CurrentUser));
        platform::TakeRegistryNotices();
        EXPECT_EQ(reg.SetDword(RegRoot::CurrentUser, "Software\\X", "v", 1), RegStatus::IoError);
        const std::vector<std::string> notices = platform::TakeRegistryNotices();
        ASSERT_EQ(notices.size(), 1u);
        EXPECT_NE(notices[0].find("it is a folder"), std::string::npos) << notices[0];
        EXPECT_TRUE(std::filesystem::is_directory(reg.HiveFile(RegRoot::CurrentUser)));
    }
    {
        SCOPED_TRACE("unreadable");
        testsupport::TempDir dir;
        platform::Registry reg{dir.file("registry")};
        std::filesystem::create_directories(reg.Folder());
        const std::string hive = reg.HiveFile(RegRoot::CurrentUser);
        const std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\S]\n\"a\"=\"b\"\n";
        WriteFile(hive, text);
        // Mode 0 takes read permission away from the hive, while the folder stays writable (0777)
        // and the temp dir can be entered (0755), so reading the hive is the step that fails.
        chmod(hive.c_str(), 0);
        chmod(dir.path().c_str(), 0755);
        chmod(reg.Folder().c_str(), 0777);
        // As a user who may not read the file (root reads everything).
        const pid_t pid = fork();
        if (pid == 0) {
            // Under root, the group ids are dropped before the user ids, since after setresuid the
            // process may no longer change its groups; exit code 3 marks a failed switch.
            if (geteuid() == 0 && (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0))
                _exit(3);
            platform::TakeRegistryNotices();
            // The set must fail with IoError and give exactly one notice; matching on ermission
            // denied accepts the word with either capital or small first letter.
            const bool refused = reg.SetString(RegRoot::CurrentUser, "S", "a", "new") == RegStatus::IoError;
            const auto notices = platform::TakeRegistryNotices();
            const bool told = notices.size() == 1 && notices[0].find("ermission denied") != std::string::npos;
            // _exit ends the forked copy without running the test framework's exit handlers; the
            // parent reads the outcome only from the exit status.
            _exit(refused && told ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(ReadFile(hive), text);
    }
}

TEST_F(RegistryTest, ProfileSectionsAndBatches) {
    platform::RegistryProfile profile("Software\\Vantrel\\Corvina", reg);
    EXPECT_EQ(profile.GetInt("Settings", "MediaCodec", 1), 1);
    EXPECT_EQ(profile.GetString("Settings", "Missing", "dflt"), "dflt");
    // WriteInt stores -2 as a 32-bit dword, so the raw value is 0xFFFFFFFE while GetInt reads it
    // back as -2.
    ASSERT_TRUE(profile.WriteInt("Settings", "Overwrite", -2));
    ASSERT_TRUE(profile.WriteString("Recent\\Folders", "01", "/a"));
    EXPECT_EQ(profile.GetInt("Settings", "Overwrite", 0), -2);
    EXPECT_EQ(reg.GetDword(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Settings", "Overwrite"), 0xFFFFFFFEu);
    EXPECT_EQ(profile.GetString("Recent\\Folders", "01"), "/a");

    // Order inside the batch matters: the section is deleted before 01 is written, so the commit
    // leaves /b rather than an empty section.
    profile.BeginBatch();
    profile.DeleteSection("Recent\\Folders");
    profile.WriteString("Recent\\Folders", "01", "/b");
    profile.WriteInt("Settings", "Overwrite", 2);
    // Nothing is written before the batch is committed.
    EXPECT_EQ(profile.GetString("Recent\\Folders", "01"), "/a");
    ASSERT_TRUE(profile.CommitBatch());
    EXPECT_EQ(profile.GetString("Recent\\Folders", "01"), "/b");
    EXPECT_EQ(profile.GetInt("Settings", "Overwrite", 0), 2);
    // Deleting the parent section Recent also removes Folders under it, while Settings stays.
    EXPECT_TRUE(profile.DeleteSection("Recent"));
    EXPECT_FALSE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Recent"));
    EXPECT_TRUE(reg.KeyExists(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina\\Settings"));
}

// With the override variable set the folder is registry under the home path; once it is unset the
// default becomes a config path under the same home.
TEST(RegistryFolder, EnvironmentChoosesTheFolder) {
    testsupport::IsolatedHome home;
    EXPECT_EQ(platform::DefaultRegistryFolder(), (home.path() / "registry").string());
    unsetenv("VANTREL_REGISTRY_DIR");
    EXPECT_EQ(platform::DefaultRegistryFolder(), (home.path() / "config" / "vantrel" / "registry").string());
}
