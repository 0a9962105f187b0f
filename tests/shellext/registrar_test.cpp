// ShellExtensionRegistrar with the real registration tool and library.
#include "shellext/shell_extension_registrar.h"

#include "shellext_fixture.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace shellexttest;
using shellext::ShellExtensionRegistrar;

namespace {

constexpr char kFileKey[] = "*\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina";
constexpr char kFolderKey[] = "Folder\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina";

bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

class RegistrarTest : public ShellextTest {};

}  // namespace

TEST_F(RegistrarTest, CountsAndDeletesTheHandlerKeys) {
    ShellExtensionRegistrar registrar(shellext::kCorvinaShell, Scratch("no library"));
    Registry registry;
    EXPECT_EQ(registrar.IsExtensionRegistered(), 0);
    registry.SetString(RegRoot::ClassesRoot, kFolderKey, "", "{F57F0C60-755D-40B1-B210-461F82783021}");
    EXPECT_EQ(registrar.IsExtensionRegistered(), 1);
    registry.SetString(RegRoot::LocalMachine, std::string("Software\\Classes\\") + kFileKey, "", "x");
    EXPECT_EQ(registrar.IsExtensionRegistered(), 2);
    // Another program's handler does not count.
    EXPECT_EQ(ShellExtensionRegistrar(shellext::kPellaryShell, Scratch("no library")).IsExtensionRegistered(), 0);

    EXPECT_EQ(registrar.UnregisterExtension(), 2);
    EXPECT_EQ(registrar.IsExtensionRegistered(), 0);
    EXPECT_TRUE(registry.KeyExists(RegRoot::ClassesRoot, "Folder\\ShellEx\\ContextMenuHandlers"));
    EXPECT_EQ(registrar.UnregisterExtension(), 0);  // already absent
    registrar.SetExtensionRegistered(false);
    EXPECT_EQ(registrar.IsExtensionRegistered(), 0);

    // Without the library file nothing is started.
    EXPECT_EQ(registrar.RegisterExtension(), -1);
    registrar.SetExtensionRegistered(true);
    EXPECT_EQ(registrar.IsExtensionRegistered(), 0);
}

TEST_F(RegistrarTest, RegisteringRunsTheToolEveryTime) {
    ShellExtensionRegistrar registrar(shellext::kCorvinaShell, testsupport::BuildRoot());
    EXPECT_EQ(registrar.LibraryPath(), Library("Corvina"));
    const std::string action = DataHome() + "/kio/servicemenus/vantrel-Vantrel.Corvina.desktop";
    Registry().DeleteValue(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder");
    EXPECT_EQ(registrar.RegisterExtension(), 0);
    // Without an installation's "AppFolder" the handler is pointed at this one.
    EXPECT_EQ(Registry().GetString(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder"),
              testsupport::BuildRoot());
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(action); }));
    EXPECT_EQ(registrar.IsExtensionRegistered(), 2);

    // Again while registered: the tool runs again and puts back what is missing.
    // The tool is done once it has written the actions again (Thunar's file last).
    const std::string uca = ConfigHome() + "/Thunar/uca.xml";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(uca); }));
    std::filesystem::remove(uca);
    Registry().DeleteTree(RegRoot::ClassesRoot, "CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}\\ProgID");
    registrar.SetExtensionRegistered(true);
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(uca); }));
    EXPECT_TRUE(Registry().KeyExists(RegRoot::ClassesRoot, "CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}\\ProgID"));

    // Unregistering removes the handler keys and the actions, and only those.
    EXPECT_EQ(registrar.UnregisterExtension(), 2);
    EXPECT_FALSE(std::filesystem::exists(action));
    EXPECT_FALSE(std::filesystem::exists(DataHome() + "/nautilus/scripts/Convert with Corvina"));
    EXPECT_TRUE(Registry().KeyExists(RegRoot::ClassesRoot, "CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}"));
}

TEST_F(RegistrarTest, ALibraryPathWithBlanksReachesTheToolWhole) {
    // A copy of the build tree's tool and library in a folder with blanks.
    const std::string folder = Scratch("Program Files/Vantrel Suite");
    for (const char* file : {"regsvr", "libCorvinaShell.so", "shellhost"})
        std::filesystem::copy_file(testsupport::BuildRoot() + "/" + file, folder + "/" + file);
    ShellExtensionRegistrar registrar(shellext::kCorvinaShell, folder);
    EXPECT_EQ(registrar.RegisterExtension(), 0);
    ASSERT_TRUE(WaitFor([&] { return registrar.IsExtensionRegistered() == 2; }));
    EXPECT_EQ(Registry().GetString(RegRoot::CurrentUser, "Software\\Vantrel\\Corvina", "AppFolder"), appFolder_);
    // Let the tool finish its actions before the folders go.
    EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(ConfigHome() + "/Thunar/uca.xml"); }));
    EXPECT_EQ(Registry().GetString(RegRoot::ClassesRoot,
                                   "CLSID\\{F57F0C60-755D-40B1-B210-461F82783021}\\InprocServer32", ""),
              folder + "/libCorvinaShell.so");
}
