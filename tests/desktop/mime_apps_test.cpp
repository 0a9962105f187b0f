// Taking a MIME type's default over and giving it back in the user's
// mimeapps.list, and which default the desktop really uses, in a temporary
// XDG home with its own "system" folders.
#include "common/desktop/mime_apps_file.h"
#include "common/desktop/mime_defaults.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace desktop;
namespace fs = std::filesystem;

namespace {

constexpr char kOurs[] = "org.vantrel.Pellary.desktop";
constexpr char kMkv[] = "video/x-matroska";

// A temporary XDG layout with one system config folder and one system data folder. Ours is
// installed in the user's data home, and other.desktop in the system data folder, handling the
// same two types. textonly.desktop handles only text/plain, for cases where a default must handle
// the type.
class MimeAppsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dirs.configHome = root.file("config");
        dirs.dataHome = root.file("data");
        dirs.configDirs = {root.file("etc-xdg")};
        dirs.dataDirs = {root.file("usr-share")};
        Install(dirs.dataHome, kOurs, "video/x-matroska;audio/mpeg;");
        Install(dirs.dataDirs[0], "other.desktop", "video/x-matroska;audio/mpeg;");
        Install(dirs.dataDirs[0], "textonly.desktop", "text/plain;");
    }

    // Creates the parent folders first, so the user, system and desktop-specific list paths can be
    // written directly.
    static void Write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Writes a minimal application entry whose MimeType list decides which types it handles.
    static void Install(const std::string& dataFolder, const std::string& id, const std::string& mimeTypes) {
        Write(dataFolder + "/applications/" + id,
              "[Desktop Entry]\nType=Application\nName=" + id + "\nExec=true %F\nMimeType=" + mimeTypes + "\n");
    }
    std::string UserList() const { return Read(UserMimeAppsPath(dirs)); }

    testsupport::TempDir root;
    XdgDirs dirs;
};

}  // namespace

TEST_F(MimeAppsTest, TakingOverAndGivingBackKeepsEveryOtherLine) {
    const std::string original =
        "# kept as it is\n"
        "[X-Foreign Group]\n"
        "video/x-matroska=foreign.desktop;\n"
        "\n"
        "[Default Applications]\n"
        "audio/mpeg=other.desktop;\n"
        "video/x-matroska=other.desktop;\n"
        "; an odd line\n"
        "[Added Associations]\n"
        "video/x-matroska=other.desktop;\n";
    Write(UserMimeAppsPath(dirs), original);
    EXPECT_EQ(EffectiveDefault(dirs, kMkv), "other.desktop");

    const TakenDefault taken = TakeDefault(dirs, kOurs, kMkv);
    ASSERT_TRUE(taken.ok);
    // `previous` is the raw Default Applications value as it was before the take, trailing
    // semicolon included.
    EXPECT_EQ(taken.previous, "other.desktop;");
    EXPECT_EQ(EffectiveDefault(dirs, kMkv), kOurs);
    // Only the taken type changes; audio/mpeg keeps its old default.
    EXPECT_EQ(EffectiveDefault(dirs, "audio/mpeg"), "other.desktop");
    MimeAppsFile file;
    file.SetText(UserList());
    EXPECT_EQ(file.Value(kDefaultApplications, kMkv), std::string(kOurs) + ";other.desktop;");
    EXPECT_EQ(file.Value(kAddedAssociations, kMkv), std::string(kOurs) + ";other.desktop;");
    EXPECT_EQ(file.Value("X-Foreign Group", kMkv), "foreign.desktop;");

    ASSERT_TRUE(GiveBackDefault(dirs, kOurs, kMkv, taken.previous));
    EXPECT_EQ(UserList(), original);
    EXPECT_EQ(EffectiveDefault(dirs, kMkv), "other.desktop");
}

// With no user list, `previous` is empty, and giving back removes both of our lines. The effective
// default then becomes empty although other.desktop handles the type, so a default comes only from
// the lists.
TEST_F(MimeAppsTest, GivingBackATypeNobodyHadRemovesOurLines) {
    const TakenDefault taken = TakeDefault(dirs, kOurs, kMkv);  // no file yet
    ASSERT_TRUE(taken.ok);
    EXPECT_EQ(taken.previous, "");
    EXPECT_EQ(EffectiveDefault(dirs, kMkv), kOurs);
    // Taking it twice remembers nothing of our own.
    EXPECT_EQ(TakeDefault(dirs, kOurs, kMkv).previous, "");
    ASSERT_TRUE(GiveBackDefault(dirs, kOurs, kMkv, ""));
    MimeAppsFile file;
    file.SetText(UserList());
    EXPECT_FALSE(file.Has(kDefaultApplications, kMkv));
    EXPECT_FALSE(file.Has(kAddedAssociations, kMkv));
    EXPECT_EQ(EffectiveDefault(dirs, kMkv), "");
}

// The user has since put other.desktop ahead of ours. Giving back keeps that choice and drops our
// entry, leaving "other.desktop;".
TEST_F(MimeAppsTest, AChoiceTheUserMadeSinceIsKept) {
    const TakenDefault taken = TakeDefault(dirs, kOurs, kMkv);
    MimeAppsFile file;
    file.SetText(UserList());
    file.SetValue(kDefaultApplications, kMkv, std::string("other.desktop;") + kOurs + ";");
    ASSERT_TRUE(file.Save(UserMimeAppsPath(dirs)));
    ASSERT_TRUE(GiveBackDefault(dirs, kOurs, kMkv, taken.previous));
    file.SetText(UserList());
    EXPECT_EQ(file.Value(kDefaultApplications, kMkv), "other.desktop;");
}

// Ours stays the default in the user's list throughout. Each case writes one file, sets the
// desktop, checks the result and removes the file again, so no case affects the next.
TEST_F(MimeAppsTest, TheWholeLookupChainDecides) {
    ASSERT_TRUE(TakeDefault(dirs, kOurs, kMkv).ok);
    struct Case {
        const char* what;
        std::string file;
        std::string text;
        std::string desktop;  // XDG_CURRENT_DESKTOP component
        std::string expected;
    } cases[] = {
        {"a desktop-specific list overrides the user's", dirs.configHome + "/kde-mimeapps.list",
         "[Default Applications]\nvideo/x-matroska=other.desktop;\n", "kde", "other.desktop"},
        {"another desktop's list does not count", dirs.configHome + "/gnome-mimeapps.list",
         "[Default Applications]\nvideo/x-matroska=other.desktop;\n", "kde", kOurs},
        {"a default that is not installed is passed over", dirs.configHome + "/kde-mimeapps.list",
         "[Default Applications]\nvideo/x-matroska=missing.desktop;\n", "kde", kOurs},
        {"a default that does not handle the type is passed over", dirs.configHome + "/kde-mimeapps.list",
         "[Default Applications]\nvideo/x-matroska=textonly.desktop;\n", "kde", kOurs},
        {"an added association makes it handle the type", dirs.configHome + "/kde-mimeapps.list",
         "[Default Applications]\nvideo/x-matroska=textonly.desktop;\n[Added Associations]\n"
         "video/x-matroska=textonly.desktop;\n",
         "kde", kOurs},  // Added Associations count only in files named mimeapps.list
        {"the system's list comes after the user's", dirs.configDirs[0] + "/mimeapps.list",
         "[Default Applications]\nvideo/x-matroska=other.desktop;\n", "", kOurs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(c.file, c.text);
        // An empty component means no desktop-specific list applies.
        dirs.desktops = c.desktop.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.desktop};
        EXPECT_EQ(EffectiveDefault(dirs, kMkv), c.expected);
        fs::remove(c.file);
    }
}

// Our entry is put under Removed Associations and its Added line is dropped, so the system list's
// other.desktop wins. Once that entry is marked Hidden, no default is left at all.
TEST_F(MimeAppsTest, RemovedAssociationsAndHiddenEntriesDoNotHandleTheType) {
    ASSERT_TRUE(TakeDefault(dirs, kOurs, kMkv).ok);
    Write(dirs.configDirs[0] + "/mimeapps.list",
          "[Default Applications]\nvideo/x-matroska=other.desktop;\n");
    MimeAppsFile file;
    file.SetText(UserList());
    file.SetValue(kRemovedAssociations, kMkv, kOurs + std::string(";"));
    file.Remove(kAddedAssociations, kMkv);
    ASSERT_TRUE(file.Save(UserMimeAppsPath(dirs)));
    EXPECT_EQ(EffectiveDefault(dirs, kMkv), "other.desktop");
    Write(dirs.dataDirs[0] + "/applications/other.desktop",
          "[Desktop Entry]\nType=Application\nName=x\nExec=true\nHidden=true\nMimeType=video/x-matroska;\n");
    EXPECT_EQ(EffectiveDefault(dirs, kMkv), "");
}
