// The real regsvr registering and unregistering the real libraries.
#include "shellext/extension_constants.h"

#include "shellext_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using namespace shellexttest;

namespace {

// Both hives keep class keys under this prefix; the table's keys are written relative to it, as
// they appear in ClassesRoot.
constexpr char kMachineClasses[] = "Software\\Classes\\";

// One expected registry value: key path, value name (empty for the default value) and its data.
struct Row {
    std::string key;
    std::string name;
    std::string data;
};

// The registration table of a library installed at `library`.
std::vector<Row> Table(const shellext::ExtensionConstants& c, const std::string& library) {
    const std::string clsid = std::string("CLSID\\") + c.clsid;
    // Fifteen rows: AppID, both ProgIDs, the class with its server path and threading model, and
    // the handler keys for files ("*") and folders.
    return {
        {std::string("AppID\\") + c.appId, "", c.appIdName},
        {std::string("AppID\\") + c.appIdFileKey, "AppID", c.appId},
        {c.progId, "", c.typeName},
        {std::string(c.progId) + "\\CLSID", "", c.clsid},
        {c.versionIndependentProgId, "", c.typeName},
        {std::string(c.versionIndependentProgId) + "\\CLSID", "", c.clsid},
        {std::string(c.versionIndependentProgId) + "\\CurVer", "", c.progId},
        {clsid, "", c.typeName},
        {clsid + "\\ProgID", "", c.progId},
        {clsid + "\\VersionIndependentProgID", "", c.versionIndependentProgId},
        {clsid + "\\InprocServer32", "", library},
        {clsid + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {clsid + "\\TypeLib", "", c.libId},
        {std::string("*\\ShellEx\\ContextMenuHandlers\\") + c.handlerKeyName, "", c.clsid},
        {std::string("Folder\\ShellEx\\ContextMenuHandlers\\") + c.handlerKeyName, "", c.clsid},
    };
}

// Compares each row's value in `hive`, naming the row on failure; the "Programmable" subkey has no
// value to compare, so it is checked here apart from the table.
void ExpectRegistered(RegRoot hive, const shellext::ExtensionConstants& c, const std::string& library) {
    const Registry registry;
    for (const Row& row : Table(c, library))
        EXPECT_EQ(registry.GetString(hive, kMachineClasses + row.key, row.name), row.data) << row.key << " " << row.name;
    EXPECT_TRUE(registry.KeyExists(hive, kMachineClasses + std::string("CLSID\\") + c.clsid + "\\Programmable"));
}

// Checks only that no row's key exists, so the library argument is "" because the data column is
// not used.
void ExpectNothingOf(RegRoot hive, const shellext::ExtensionConstants& c) {
    const Registry registry;
    for (const Row& row : Table(c, ""))
        EXPECT_FALSE(registry.KeyExists(hive, kMachineClasses + row.key)) << row.key;
}

class RegistrationTest : public ShellextTest {};

}  // namespace

TEST_F(RegistrationTest, RegisterAndUnregisterBothLibraries) {
    // Each library is registered with "/s /c"; it must print nothing and write to LocalMachine
    // only.
    for (const auto* c : {&shellext::kCorvinaShell, &shellext::kPellaryShell}) {
        const std::string library = testsupport::BuildRoot() + "/" + c->libraryFile;
        const auto reg = RunRegsvr({"/s", "/c", library});
        EXPECT_EQ(reg.exitCode, 0) << reg.output;
        EXPECT_EQ(reg.output, "");  // silent
        ExpectRegistered(RegRoot::LocalMachine, *c, library);
        ExpectNothingOf(RegRoot::CurrentUser, *c);
    }
    // Registering again replaces a stale class and handler key.
    Registry().SetString(RegRoot::LocalMachine, "Software\\Classes\\CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}\\Old",
                         "", "x");
    // Registering over the planted "Old" subkey must delete it, so registration replaces the class
    // key rather than adding to it.
    EXPECT_EQ(RunRegsvr({"/s", Library("Corvina")}).exitCode, 0);
    EXPECT_FALSE(Registry().KeyExists(RegRoot::ClassesRoot, "CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}\\Old"));

    // Without "/s" regsvr reports its result, and the output must name DllUnregisterServer.
    const auto unreg = RunRegsvr({"/u", Library("Corvina")});
    EXPECT_EQ(unreg.exitCode, 0) << unreg.output;
    EXPECT_NE(unreg.output.find("DllUnregisterServer"), std::string::npos);
    ExpectNothingOf(RegRoot::LocalMachine, shellext::kCorvinaShell);
    // Unregistering Corvina leaves Pellary's registration whole.
    ExpectRegistered(RegRoot::LocalMachine, shellext::kPellaryShell, Library("Pellary"));
    // The parents stay, without the handler's subkey.
    const Registry registry;
    for (const char* parent : {"AppID", "CLSID", "*\\ShellEx\\ContextMenuHandlers", "Folder\\ShellEx\\ContextMenuHandlers"})
        EXPECT_TRUE(registry.KeyExists(RegRoot::ClassesRoot, parent)) << parent;
    // Once both handlers are gone the ContextMenuHandlers key remains but has no subkeys.
    EXPECT_EQ(RunRegsvr({"/s", "/u", Library("Pellary")}).exitCode, 0);
    EXPECT_TRUE(registry.KeyExists(RegRoot::ClassesRoot, "*\\ShellEx\\ContextMenuHandlers"));
    EXPECT_TRUE(registry.EnumSubkeys(RegRoot::ClassesRoot, "*\\ShellEx\\ContextMenuHandlers").empty());
}

TEST_F(RegistrationTest, InstallPerUserOnlyForTheWordUser) {
    struct Case {
        std::string text;
        RegRoot hive;
    };
    // "USER" and "user" both choose the per-user hive, so the word matches in any case; "users"
    // and a bare "/i" fall back to LocalMachine.
    for (const Case& c : {Case{"USER", RegRoot::CurrentUser}, Case{"user", RegRoot::CurrentUser},
                          Case{"users", RegRoot::LocalMachine}, Case{"", RegRoot::LocalMachine}}) {
        // An empty text means "/i" with no colon at all, not "/i:".
        const std::string option = c.text.empty() ? "/i" : "/i:" + c.text;
        const auto run = RunRegsvr({"/s", "/n", option, Library("Pellary")});
        EXPECT_EQ(run.exitCode, 0) << c.text << run.output;
        ExpectRegistered(c.hive, shellext::kPellaryShell, Library("Pellary"));
        // The registration must land in exactly one hive, never in both.
        ExpectNothingOf(c.hive == RegRoot::CurrentUser ? RegRoot::LocalMachine : RegRoot::CurrentUser,
                        shellext::kPellaryShell);
        // Unregistering with the same options must clear the hive it wrote.
        EXPECT_EQ(RunRegsvr({"/s", "/u", "/n", option, Library("Pellary")}).exitCode, 0);
        ExpectNothingOf(c.hive, shellext::kPellaryShell);
    }
}

TEST_F(RegistrationTest, FailuresAndTheirExitCodes) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
    };
    // A text file that is no shared library; like an absent file it gives exit code 3, while
    // argument errors give 1.
    const std::string notALibrary = Scratch("x") + "/libNothing.so";
    testsupport::WriteFile(notALibrary, "not a library");
    const Case cases[] = {
        {{}, 1},
        {{"/n", Library("Corvina")}, 1},  // /n needs /i
        {{"/s", Library("Corvina"), Library("Pellary")}, 1},
        {{"/s", notALibrary}, 3},
        {{"/s", Scratch("x") + "/missing.so"}, 3},
    };
    for (const Case& c : cases) {
        const auto run = RunRegsvr(c.args);
        // The last argument names the case; the empty-argument case prints "".
        EXPECT_EQ(run.exitCode, c.exitCode) << (c.args.empty() ? "" : c.args.back()) << run.output;
    }
    // None of the failing runs may leave Corvina's keys behind.
    ExpectNothingOf(RegRoot::LocalMachine, shellext::kCorvinaShell);
}

TEST_F(RegistrationTest, ADamagedHiveIsKeptAsideAndRepaired) {
    const std::string hive = Registry().HiveFile(RegRoot::LocalMachine);
    const std::string damaged = "this is no registry file\n[[[\n";
    // The LocalMachine hive file is overwritten with text that cannot be read as a hive.
    testsupport::WriteFile(hive, damaged);
    const auto run = RunRegsvr({"/s", "/i", Library("Corvina")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectRegistered(RegRoot::LocalMachine, shellext::kCorvinaShell, Library("Corvina"));
    // The damaged file stays as it was, under a dated name beside the repaired one.
    const std::filesystem::path path(hive);
    bool kept = false;
    // rfind at position 0 is a prefix test for "<hive name>.damaged-"; kept is true only if such a
    // file holds the damaged text unchanged.
    for (const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
        const std::string name = e.path().filename().string();
        if (name.rfind(path.filename().string() + ".damaged-", 0) == 0)
            kept = testsupport::ReadFile(e.path().string()) == damaged;
    }
    EXPECT_TRUE(kept);
}

TEST_F(RegistrationTest, APerUserRegistrationGoesWithAPlainUnregistration) {
    // The per-user registration is then removed by a plain "/s /u" without "/n" or "/i", leaving
    // neither hive with Corvina's keys.
    ASSERT_EQ(RunRegsvr({"/s", "/n", "/i:user", Library("Corvina")}).exitCode, 0);
    ExpectRegistered(RegRoot::CurrentUser, shellext::kCorvinaShell, Library("Corvina"));
    // As the README says: "regsvr /s /u" removes it, through HKEY_CLASSES_ROOT.
    const auto run = RunRegsvr({"/s", "/u", Library("Corvina")});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ExpectNothingOf(RegRoot::CurrentUser, shellext::kCorvinaShell);
    ExpectNothingOf(RegRoot::LocalMachine, shellext::kCorvinaShell);
    EXPECT_FALSE(Registry().KeyExists(RegRoot::ClassesRoot, "*\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina"));
}

TEST_F(RegistrationTest, RegistrationLeavesAnItemThatFindsItsProgram) {
    // An installation folder of its own: the library with the program beside it.
    const std::string folder = Scratch("installed here");
    const std::string library = folder + "/libCorvinaShell.so";
    std::filesystem::copy_file(Library("Corvina"), library);
    MakeStandIn(folder, "Corvina");
    const Registry registry;
    // Reads AppFolder anew on each call, so every check sees what the last regsvr run wrote.
    const auto appFolder = [&] {
        return registry.GetString(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder");
    };
    struct Case {
        const char* what;
        std::optional<std::string> before;
        std::string after;
    };
    // An unset AppFolder, or one without the program, becomes the library's folder; one already
    // holding the program (the fixture's) is kept.
    const Case cases[] = {
        {"none set", std::nullopt, folder},
        {"one without the program", Scratch("empty"), folder},
        {"one that leads to the program", appFolder_, appFolder_},
    };
    for (const Case& c : cases) {
        // Each case is run with a per-user registration and with a plain one.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"/s", "/n", "/i:user", library},
                                                    std::vector<std::string>{"/s", library}}) {
            SCOPED_TRACE(std::string(c.what) + " " + args[1]);
            Registry writer;
            // Deleting first makes "none set" start with no value and keeps each run from seeing
            // the previous run's result.
            writer.DeleteValue(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder");
            if (c.before) writer.SetString(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder", *c.before);
            ASSERT_EQ(RunRegsvr(args).exitCode, 0);
            EXPECT_EQ(appFolder(), c.after);
        }
    }
}
