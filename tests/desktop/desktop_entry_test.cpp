// The program's own desktop entry and the ".play" MIME package, written into a
// temporary XDG home and checked with the desktop's own tools.
#include "common/desktop/desktop_entry.h"

#include "test_support.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace desktop;

namespace {

// Only the config and data homes are set, both under `root`; the other XdgDirs fields keep their
// defaults.
XdgDirs TempDirs(const testsupport::TempDir& root) {
    XdgDirs dirs;
    dirs.configHome = root.file("config");
    dirs.dataHome = root.file("data");
    return dirs;
}

}  // namespace

// The program path holds a space, quotes, $, % and a backslash, each of which needs escaping in
// Exec. A repeated install with the same entry reports Unchanged rather than Written.
TEST(DesktopEntry, PassesTheValidatorWithAnAwkwardProgramPath) {
    testsupport::TempDir root;
    const XdgDirs dirs = TempDirs(root);
    DesktopEntry entry;
    entry.id = "org.vantrel.Pellary.desktop";
    entry.name = "Pellary";
    entry.genericName = "Media Player";
    entry.comment = "Play video and audio files and playlists";
    entry.program = "/opt/my apps/\"Vantrel\" $HOME 100%\\Pellary";
    entry.icon = "org.vantrel.Pellary";
    entry.startupWMClass = "Pellary";
    entry.categories = {"AudioVideo", "Player"};
    entry.mimeTypes = {"video/mp4", "audio/mpeg"};
    EXPECT_EQ(InstallDesktopEntry(dirs, entry), InstallResult::Written);
    EXPECT_EQ(InstallDesktopEntry(dirs, entry), InstallResult::Unchanged);
    const std::string file = dirs.dataHome + "/applications/org.vantrel.Pellary.desktop";
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    EXPECT_NE(text.str().find("Exec=\"/opt/my apps/\\\\\"Vantrel\\\\\" \\\\$HOME 100%%\\\\\\\\Pellary\" %F\n"),
              std::string::npos)
        << text.str();

    // The test fails rather than skips when desktop-file-validate is missing. Empty output means
    // there were no warnings either.
    const QString validator = QStandardPaths::findExecutable("desktop-file-validate");
    ASSERT_FALSE(validator.isEmpty()) << "desktop-file-utils is not installed";
    QProcess run;
    run.start(validator, {QString::fromStdString(file)});
    ASSERT_TRUE(run.waitForFinished(30000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardOutput().toStdString();
    EXPECT_EQ(run.readAllStandardOutput().toStdString(), "");

    // A plain path stays unquoted, and % is doubled even without quoting.
    EXPECT_EQ(QuoteExecArgument("/usr/bin/Pellary"), "/usr/bin/Pellary");
    EXPECT_EQ(QuoteExecArgument("/opt/100%/Pellary"), "/opt/100%%/Pellary");
    // A newline cannot be written in an Exec line, so the install reports Failed.
    entry.program = "/bad\nline";
    EXPECT_EQ(InstallDesktopEntry(dirs, entry), InstallResult::Failed);
}

// The match ignores case, so "list.PLAY" resolves to the new type.
TEST(DesktopEntry, PlaylistTypeResolvesOnceItsPackageIsInstalled) {
    testsupport::IsolatedHome home;  // XDG_DATA_HOME before the MIME database is first used
    const XdgDirs dirs = XdgDirs::FromEnvironment();
    const std::string xml = MimePackageXml("application/x-vantrel-play", "Pellary playlist", {"*.play"});
    EXPECT_EQ(InstallMimePackage(dirs, "vantrel-pellary", xml), InstallResult::Written);
    EXPECT_EQ(InstallMimePackage(dirs, "vantrel-pellary", xml), InstallResult::Unchanged);
    EXPECT_EQ(MimeTypesForExtension(".play"), std::vector<std::string>{"application/x-vantrel-play"});
    EXPECT_EQ(QMimeDatabase().mimeTypeForFile("list.PLAY", QMimeDatabase::MatchExtension).name().toStdString(),
              "application/x-vantrel-play");
}

// Each extension must yield its expected type, and every type it yields must be a video or audio
// type. An extension without its leading dot yields nothing.
TEST(DesktopEntry, ExtensionsMapToTheirMediaTypes) {
    struct {
        const char* extension;
        const char* expected;
    } cases[] = {{".mkv", "video/x-matroska"}, {".mp3", "audio/mpeg"}, {".ts", "video/mp2t"}, {".flv", "video/x-flv"}};
    for (const auto& c : cases) {
        const std::vector<std::string> types = MimeTypesForExtension(c.extension);
        EXPECT_NE(std::find(types.begin(), types.end(), c.expected), types.end()) << c.extension;
        for (const std::string& type : types)
            EXPECT_TRUE(type.rfind("video/", 0) == 0 || type.rfind("audio/", 0) == 0) << c.extension << " " << type;
    }
    EXPECT_TRUE(MimeTypesForExtension("mkv").empty());
}
