// The player's settings sheet on the offscreen platform, with the registry
// store and a temporary XDG home: the pages' values, the thumbnail ranges,
// and file associations on both the registry and the desktop side.
#include "common/desktop/app_registration.h"
#include "common/desktop/desktop_entry.h"
#include "common/desktop/mime_apps_file.h"
#include "common/desktop/mime_defaults.h"
#include "common/widgets/control_id.h"
#include "player/settings/associations.h"
#include "player/settings/settings_ids.h"
#include "player/settings/settings_sheet.h"

#include "test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace player;
namespace fs = std::filesystem;

namespace {

// Registry path under which the profile keeps the player's settings for these tests.
constexpr char kRoot[] = "Software\\Vantrel\\Pellary";
// MIME type that stands for .mp3 on the desktop side.
constexpr char kMp3[] = "audio/mpeg";

// Closes the next message box and remembers its text.
struct MessageBoxCloser {
    // Stays as it was when no message box was open at the moment the timer fired.
    QString text;
    void Arm() {
        // The zero-delay timer runs from the event loop the next modal box starts, so that box is
        // the active modal widget by then. Each Arm covers one box, which is why the tests arm
        // again before every action that may show one.
        QTimer::singleShot(0, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                text = box->text();
                box->accept();
            }
        });
    }
};

// Each test gets an isolated home with its XDG directories, a registry profile, a settings record
// with two file types, and counters for the clearers.
class SettingsSheetTest : public ::testing::Test {
protected:
    // home and profile are declared before context, so they already exist when this initializer
    // calls Dirs().
    SettingsSheetTest() : context{profile, "/opt/vantrel/Pellary", Dirs(), desktop::kPellaryDesktopId} {}

    // All three XDG locations point into the isolated home, so nothing outside it is read or
    // written.
    desktop::XdgDirs Dirs() {
        desktop::XdgDirs dirs;
        dirs.configHome = (home.path() / "config").string();
        dirs.dataHome = (home.path() / "data").string();
        dirs.dataDirs = {(home.path() / "usr-share").string()};
        return dirs;
    }
    void SetUp() override {
        // Our entry handles audio and video; another program had MP3 files before.
        for (const auto& [folder, id] : {std::pair{context.dirs.dataHome, std::string(desktop::kPellaryDesktopId)},
                                         std::pair{context.dirs.dataDirs[0], std::string("other.desktop")}}) {
            // Our entry goes to the user data folder and the other program's entry to the system
            // data folder; both list the same MIME types.
            fs::create_directories(folder + "/applications");
            std::ofstream(folder + "/applications/" + id)
                << "[Desktop Entry]\nType=Application\nName=x\nExec=x %F\nMimeType=audio/mpeg;video/x-matroska;\n";
        }
        // The user's mimeapps.list names the other program as the MP3 default, and the registry's
        // .mp3 class points at its ProgID. These are the owners that unticking must bring back.
        desktop::MimeAppsFile user;
        user.SetValue(desktop::kDefaultApplications, kMp3, "other.desktop;");
        ASSERT_TRUE(user.Save(desktop::UserMimeAppsPath(context.dirs)));
        platform::Registry().SetString(platform::RegRoot::CurrentUser, "Software\\Classes\\.mp3", "", "OtherPlayer.mp3");
        // The sheet's rows follow this order, so row 0 is .mp3 in the tests below.
        settings.fileTypes = {FileType::Make(".mp3", "MP3 Audio", 4), FileType::Make(".mkv", "MKV Video", 2)};
    }

    QTreeWidgetItem* Row(CSettingsSheet& sheet, int row) { return sheet.Associations()->List()->topLevelItem(row); }
    // An absent key or value gives an empty string.
    std::string ClassesDefault(const std::string& key) {
        return platform::Registry().GetString(platform::RegRoot::CurrentUser, "Software\\Classes\\" + key, "").value_or("");
    }

    testsupport::IsolatedHome home;
    platform::RegistryProfile profile{kRoot};
    AssociationContext context;
    PlayerSettings settings;
    // The switch reports the extension as off, and whatever the sheet sets is recorded in
    // extensionOn.
    ExtensionSwitch extension{[] { return false; }, [this](bool on) { extensionOn = on; }};
    bool extensionOn = false;
    int filesCleared = 0;
    int positionsCleared = 0;
    // The middle clearer is left empty; the other two count their calls.
    RecentListClearers clearers{[this] { ++filesCleared; }, {}, [this] { ++positionsCleared; }};
};

}  // namespace

TEST_F(SettingsSheetTest, PagesInOrderWithTheirValues) {
    settings.maxRecentFiles = 12;
    // With saving recent playlists off, the maximum-count box starts disabled.
    settings.saveRecentPlaylists = 0;
    CSettingsSheet sheet(settings, context, extension, clearers);
    ASSERT_EQ(sheet.Tabs()->count(), 3);
    EXPECT_EQ(sheet.Tabs()->tabText(0), "General");
    EXPECT_EQ(sheet.Tabs()->tabText(1), "File Associations");
    EXPECT_EQ(sheet.Tabs()->tabText(2), "History");
    EXPECT_EQ(sheet.windowTitle(), "Settings");
    auto* fileManager = qobject_cast<QCheckBox*>(widgets::FindControl(&sheet, kIdFileManagerItem));
    EXPECT_EQ(fileManager->text(), "Add \"Play...\" item to the file manager's context menu");
    auto* maxPlaylists = qobject_cast<QSpinBox*>(widgets::FindControl(&sheet, kIdMaxRecentPlaylists));
    EXPECT_FALSE(maxPlaylists->isEnabled());
    qobject_cast<QCheckBox*>(widgets::FindControl(&sheet, kIdSaveRecentPlaylists))->click();
    EXPECT_TRUE(maxPlaylists->isEnabled());
    // Clearing takes effect on the click itself, before the sheet is accepted.
    qobject_cast<QPushButton*>(widgets::FindControl(&sheet, kIdClearRecentFiles))->click();
    EXPECT_EQ(filesCleared, 1) << "cleared at once";
    // Ticking the file manager item reaches the extension switch, which shows up as extensionOn
    // after ApplyTo.
    fileManager->click();
    qobject_cast<QCheckBox*>(widgets::FindControl(&sheet, kIdLoadLastPlaylist))->click();
    auto* singleWindow = qobject_cast<QCheckBox*>(widgets::FindControl(&sheet, kIdSingleWindow));
    ASSERT_NE(singleWindow, nullptr);
    EXPECT_EQ(singleWindow->text(), "Use a single window");
    EXPECT_TRUE(singleWindow->isChecked()) << "on by default";
    singleWindow->click();
    // accept keeps the pages' values and ApplyTo copies them into settings; maxRecentFiles stays
    // 12 because it was never touched.
    sheet.accept();
    sheet.ApplyTo(settings);
    EXPECT_EQ(settings.singleWindow, 0);
    EXPECT_EQ(settings.loadLastPlaylist, 0);
    EXPECT_EQ(settings.saveRecentPlaylists, 1);
    EXPECT_EQ(settings.maxRecentFiles, 12);
    EXPECT_TRUE(extensionOn);
}

TEST_F(SettingsSheetTest, ThumbnailSizesOutsideTheirRangesAreRefused) {
    CSettingsSheet sheet(settings, context, extension, clearers);
    // Shown so that leaving a page or pressing OK can raise a modal message box, and so that
    // visibility can be checked.
    sheet.show();
    auto* width = qobject_cast<QLineEdit*>(widgets::FindControl(&sheet, kIdThumbnailWidth));
    // 500 lies above the allowed range of 40 to 400.
    width->setText("500");
    MessageBoxCloser closer;
    closer.Arm();
    sheet.Tabs()->setCurrentIndex(2);  // leaving the page is refused
    EXPECT_EQ(sheet.Tabs()->currentIndex(), 0);
    EXPECT_EQ(closer.text, "Please enter an integer between 40 and 400.");
    closer.Arm();
    sheet.accept();
    EXPECT_TRUE(sheet.isVisible()) << "OK is refused as well";
    width->setText("400");
    // 400 is the upper end of the range and is accepted.
    sheet.accept();
    EXPECT_FALSE(sheet.isVisible());
    sheet.ApplyTo(settings);
    EXPECT_EQ(settings.thumbnailWidth, 400);
}

TEST_F(SettingsSheetTest, TickingAndUntickingOnBothSides) {
    {
        // Each sheet lives in its own block, so it is destroyed before the registry and desktop
        // files are checked.
        CSettingsSheet sheet(settings, context, extension, clearers);
        // Unticked at first because another program owns .mp3 on both sides.
        EXPECT_EQ(Row(sheet, 0)->checkState(0), Qt::Unchecked);
        Row(sheet, 0)->setCheckState(0, Qt::Checked);
        // The dot is added, and the new type is expected as the third entry, with ProgID
        // Vantrel.Pellary.flv and icon 2.
        sheet.Associations()->AddType("flv", "FLV Video", 0);  // typed without its dot
        sheet.accept();
        sheet.ApplyTo(settings);
    }
    ASSERT_EQ(settings.fileTypes.size(), 3u);
    EXPECT_EQ(settings.fileTypes[2].extension, ".flv");
    EXPECT_EQ(settings.fileTypes[2].progId, "Vantrel.Pellary.flv");
    EXPECT_EQ(settings.fileTypes[2].icon, 2);
    // Ticking makes this program the .mp3 owner both in the registry classes and as the effective
    // desktop default.
    EXPECT_EQ(ClassesDefault(".mp3"), "Vantrel.Pellary.mp3");
    EXPECT_EQ(desktop::EffectiveDefault(context.dirs, kMp3), desktop::kPellaryDesktopId);
    EXPECT_TRUE(IsTypeAssociated(settings.fileTypes[0], context));
    {
        CSettingsSheet sheet(settings, context, extension, clearers);
        EXPECT_EQ(Row(sheet, 0)->checkState(0), Qt::Checked);
        Row(sheet, 0)->setCheckState(0, Qt::Unchecked);
        // Row 2 is the .flv type added in the first block.
        Row(sheet, 2)->setCheckState(0, Qt::Unchecked);
        sheet.accept();
        sheet.ApplyTo(settings);
    }
    // ".mp3" goes back to the program it had, on both sides; ".flv" had none.
    EXPECT_EQ(ClassesDefault(".mp3"), "OtherPlayer.mp3");
    EXPECT_EQ(desktop::EffectiveDefault(context.dirs, kMp3), "other.desktop");
    // .flv had no earlier owner, so its class key is removed, and the player's own .mp3 ProgID key
    // is removed as well.
    EXPECT_FALSE(platform::Registry().KeyExists(platform::RegRoot::CurrentUser, "Software\\Classes\\.flv"));
    EXPECT_FALSE(platform::Registry().KeyExists(platform::RegRoot::CurrentUser, "Software\\Classes\\Vantrel.Pellary.mp3"));
}

TEST_F(SettingsSheetTest, ADesktopSpecificDefaultMakesTheTypeUnassociated) {
    AssociateType(settings.fileTypes[0], context);
    EXPECT_TRUE(IsTypeAssociated(settings.fileTypes[0], context));
    // With a desktop named, kde-mimeapps.list in the config home takes precedence over
    // mimeapps.list under the XDG MIME applications rules, so its other.desktop default wins.
    context.dirs.desktops = {"kde"};
    std::ofstream(context.dirs.configHome + "/kde-mimeapps.list") << "[Default Applications]\naudio/mpeg=other.desktop;\n";
    EXPECT_FALSE(IsTypeAssociated(settings.fileTypes[0], context));
    CSettingsSheet sheet(settings, context, extension, clearers);
    EXPECT_EQ(Row(sheet, 0)->checkState(0), Qt::Unchecked);
}

TEST_F(SettingsSheetTest, DeleteThenCancelKeepsTheDeletionsRegistryChanges) {
    AssociateType(settings.fileTypes[0], context);
    const std::vector<FileType> before = settings.fileTypes;
    {
        CSettingsSheet sheet(settings, context, extension, clearers);
        // Deleting acts on the current item, here the associated .mp3 row.
        sheet.Associations()->List()->setCurrentItem(Row(sheet, 0));
        sheet.Associations()->DeleteSelected();
        EXPECT_EQ(sheet.Associations()->List()->topLevelItemCount(), 1);
        // Cancel drops the shortened list, yet the deletion's unassociation stays, as the registry
        // and desktop checks below show.
        sheet.reject();
        sheet.ApplyTo(settings);
    }
    EXPECT_EQ(settings.fileTypes.size(), before.size()) << "the stored list is as it was";
    EXPECT_EQ(ClassesDefault(".mp3"), "OtherPlayer.mp3");
    EXPECT_EQ(desktop::EffectiveDefault(context.dirs, kMp3), "other.desktop");
}

TEST_F(SettingsSheetTest, ResumeAndHardwareDecodingChoices) {
    CSettingsSheet sheet(settings, context, extension, clearers);
    // Each control is looked up on its own page, so a null result means it sits on another page.
    auto* resume = qobject_cast<QCheckBox*>(widgets::FindControl(sheet.History(), kIdResumePlayback));
    auto* hardware = qobject_cast<QCheckBox*>(widgets::FindControl(sheet.General(), kIdHardwareDecoding));
    ASSERT_TRUE(resume && hardware) << "resuming on the History page, hardware decoding on General";
    EXPECT_EQ(hardware->text(), "Use hardware decoding");
    EXPECT_TRUE(resume->isChecked());
    EXPECT_TRUE(hardware->isChecked());
    qobject_cast<QPushButton*>(widgets::FindControl(sheet.History(), kIdClearPositions))->click();
    // The callback runs on the click, with no need for the sheet to be accepted.
    EXPECT_EQ(positionsCleared, 1) << "cleared at once, also when the sheet is cancelled";
    resume->click();
    hardware->click();
    sheet.accept();
    sheet.ApplyTo(settings);
    EXPECT_EQ(settings.resumePlayback, 0);
    EXPECT_EQ(settings.hardwareDecoding, 0);
}
