// The "Settings" sheet, the About box and the output folder combo as widgets.
#include "common/widgets/control_id.h"
#include "converter/mainwindow/about_box.h"
#include "converter/mainwindow/output_folder_combo.h"
#include "converter/mainwindow/settings_sheet.h"
#include "converter/worker/batch_rows.h"
#include "platform/registry.h"
#include "shellext/shell_extension_registrar.h"

#include "test_support.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>

using namespace converter;

namespace {

// The converter's registrar for a folder without the handler library, in the
// test's private registry: registering starts nothing, unregistering deletes
// the handler keys.
class SheetRegistrar {
public:
    // The registrar points at a fresh scratch folder that holds no handler library.
    SheetRegistrar() : registrar(shellext::kCorvinaShell, dir.path().string()) {}
    // Writes or deletes the two context-menu handler keys under ClassesRoot, one for all files and
    // one for folders, so each test sets up the state the sheet reads.
    void SetKeys(bool present) {
        platform::Registry registry;
        for (const char* key : {"*\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina",
                                "Folder\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina"}) {
            if (present)
                registry.SetString(platform::RegRoot::ClassesRoot, key, "", "{F57F0C60-755D-40B1-B210-461F82783021}");
            else
                registry.DeleteTree(platform::RegRoot::ClassesRoot, key);
        }
    }
    // Declared before dir and registrar, so the private home exists while the registrar is built
    // and is destroyed last; dir also precedes registrar, which uses its path.
    testsupport::IsolatedHome home;
    testsupport::TempDir dir;
    shellext::ShellExtensionRegistrar registrar;
};

// Qt hands a drop only to the widget that accepted the drag's entry.
void SimulateDrop(QWidget* target, const QMimeData& mime) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// Returns null when the id names something other than a check box, because qobject_cast fails on
// other types.
QCheckBox* Box(QWidget* root, int id) { return qobject_cast<QCheckBox*>(widgets::FindControl(root, id)); }

}  // namespace

// Each case stores an overwrite mode and checks which box shows it: 2 ticks overwrite, 4 ticks
// rename, 0 and 5 tick neither.
TEST(SettingsSheet, ShowsAndStoresTheGeneralPage) {
    struct Case {
        int32_t modeIn;
        bool overwriteShown, renameShown;
    };
    for (const Case c : {Case{0, false, false}, Case{2, true, false}, Case{4, false, true}, Case{5, false, false}}) {
        SheetRegistrar r;
        // Only in the case with mode 5 are the handler keys present, so only there is the
        // file-manager menu box ticked.
        r.SetKeys(c.modeIn == 5);  // Cancel leaves the keys as they are
        GeneralSettings in{"*.mp4;*.mkv", false, c.modeIn};
        CSettingsSheet sheet(in, r.registrar);
        EXPECT_EQ(sheet.windowTitle(), "Settings");
        auto* filter = qobject_cast<QLineEdit*>(widgets::FindControl(&sheet, kIdDefaultFilter));
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->text(), "*.mp4;*.mkv");
        EXPECT_FALSE(Box(&sheet, kIdCheckForUpdates)->isChecked());
        EXPECT_EQ(Box(&sheet, kIdAlwaysOverwrite)->isChecked(), c.overwriteShown) << c.modeIn;
        EXPECT_EQ(Box(&sheet, kIdAlwaysRename)->isChecked(), c.renameShown) << c.modeIn;
        EXPECT_EQ(Box(&sheet, kIdExplorerMenu)->isChecked(), c.modeIn == 5);
        // Cancel changes nothing.
        sheet.reject();
        EXPECT_EQ(sheet.Result().overwriteMode, c.modeIn);
        // 2 with the keys present and 0 without them: a rejected sheet must neither register nor
        // unregister.
        EXPECT_EQ(r.registrar.IsExtensionRegistered(), c.modeIn == 5 ? 2 : 0);
    }
}

// The two overwrite boxes exclude each other, but both may be off; the loop below then maps each
// allowed pair to the mode that OK stores.
TEST(SettingsSheet, OverwriteBoxesExcludeEachOtherAndOkStores) {
    SheetRegistrar registrar;
    registrar.SetKeys(true);
    CSettingsSheet sheet(GeneralSettings{"", true, 0}, registrar.registrar);
    EXPECT_TRUE(Box(&sheet, kIdExplorerMenu)->isChecked());
    QCheckBox* overwrite = Box(&sheet, kIdAlwaysOverwrite);
    QCheckBox* rename = Box(&sheet, kIdAlwaysRename);
    overwrite->click();
    EXPECT_TRUE(overwrite->isChecked());
    // Ticking rename clears overwrite.
    rename->click();
    EXPECT_TRUE(rename->isChecked());
    EXPECT_FALSE(overwrite->isChecked());
    // Ticking overwrite clears rename again.
    overwrite->click();
    EXPECT_FALSE(rename->isChecked());
    overwrite->click();  // both may be off
    EXPECT_FALSE(overwrite->isChecked());
    EXPECT_FALSE(rename->isChecked());

    struct Case {
        bool overwrite, rename;
        int32_t mode;
    };
    // Off/off stores 0, overwrite alone 2 and rename alone 4; the starting mode 3 is replaced in
    // every case.
    for (const Case c : {Case{false, false, 0}, Case{true, false, 2}, Case{false, true, 4}}) {
        SheetRegistrar r;
        r.SetKeys(true);
        CSettingsSheet s(GeneralSettings{"", true, 3}, r.registrar);
        // Unticking the menu box makes OK delete the handler keys, as checked below.
        Box(&s, kIdExplorerMenu)->setChecked(false);
        Box(&s, kIdAlwaysOverwrite)->setChecked(c.overwrite);
        Box(&s, kIdAlwaysRename)->setChecked(c.rename);
        qobject_cast<QLineEdit*>(widgets::FindControl(&s, kIdDefaultFilter))->setText("*.webm");
        Box(&s, kIdCheckForUpdates)->setChecked(false);
        s.accept();
        EXPECT_EQ(s.Result().overwriteMode, c.mode);
        EXPECT_EQ(s.Result().defaultFilter, "*.webm");
        EXPECT_FALSE(s.Result().checkForUpdates);
        // Unchecked: the handler keys go.
        EXPECT_EQ(r.registrar.IsExtensionRegistered(), 0);
    }
    // Ticked, with no library to register: the keys stay as they are.
    sheet.accept();
    // The same 2 as right after SetKeys(true) on this registrar.
    EXPECT_EQ(registrar.registrar.IsExtensionRegistered(), 2);
}

// A single handler key, the folder one with any value, is enough to tick the box.
TEST(SettingsSheet, OneHandlerKeyTicksTheBoxAndOkWithoutItUnregisters) {
    SheetRegistrar r;
    platform::Registry().SetString(platform::RegRoot::ClassesRoot,
                                   "Folder\\ShellEx\\ContextMenuHandlers\\Vantrel.Corvina", "", "x");
    // GeneralSettings{} takes all defaults; only the menu box matters here.
    CSettingsSheet sheet(GeneralSettings{}, r.registrar);
    QCheckBox* box = Box(&sheet, kIdExplorerMenu);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(box->text(), "Add \"Convert...\" item to the file manager's context menu");
    box->setChecked(false);
    sheet.accept();
    EXPECT_EQ(r.registrar.IsExtensionRegistered(), 0);
    // Unregistering deletes the handler's own key but leaves its parent key in place.
    EXPECT_TRUE(platform::Registry().KeyExists(platform::RegRoot::ClassesRoot, "Folder\\ShellEx\\ContextMenuHandlers"));
}

// The combo lists Auto and then 1 up to the usable cores; 0 and negatives show Auto, and a count
// above the cores shows the core count. With 8 cores, for example, there are 9 entries and a
// stored 13 shows as 8.
TEST(SettingsSheet, SimultaneousConversionsOffersAutoAndOneToTheCores) {
    const int cores = UsableCores();
    const struct {
        int32_t stored;
        QString shown;
    } cases[] = {{0, "Auto"}, {-1, "Auto"}, {1, "1"}, {cores, QString::number(cores)}, {cores + 5, QString::number(cores)}};
    for (const auto& c : cases) {
        SheetRegistrar r;
        GeneralSettings in;
        in.simultaneousConversions = c.stored;
        CSettingsSheet sheet(in, r.registrar);
        auto* box = qobject_cast<QComboBox*>(widgets::FindControl(&sheet, kIdSimultaneous));
        ASSERT_NE(box, nullptr);
        // Auto sits at index 0, so index n means n simultaneous conversions.
        ASSERT_EQ(box->count(), cores + 1);
        EXPECT_EQ(box->itemText(0), "Auto");
        EXPECT_EQ(box->itemText(cores), QString::number(cores));
        EXPECT_EQ(box->currentText(), c.shown) << c.stored;
    }
    SheetRegistrar r;
    CSettingsSheet sheet(GeneralSettings{}, r.registrar);
    auto* box = qobject_cast<QComboBox*>(widgets::FindControl(&sheet, kIdSimultaneous));
    // Index 1 is "1", which is stored as 1.
    box->setCurrentIndex(1);
    sheet.accept();
    EXPECT_EQ(sheet.Result().simultaneousConversions, 1);
    // Starts from 3 stored, and choosing Auto must store 0.
    CSettingsSheet back(GeneralSettings{"", true, 0, 3}, r.registrar);
    qobject_cast<QComboBox*>(widgets::FindControl(&back, kIdSimultaneous))->setCurrentIndex(0);
    back.accept();
    EXPECT_EQ(back.Result().simultaneousConversions, 0);  // Auto
}

TEST(AboutBox, ShowsNameVersionAndLine) {
    AboutBox about;
    QStringList texts;
    // The name and the tagline must be whole labels, while the version and the mail link may be
    // parts of a longer label.
    for (QLabel* label : about.findChildren<QLabel*>()) texts << label->text();
    const QString all = texts.join('\n');
    EXPECT_TRUE(texts.contains("Corvina"));
    EXPECT_TRUE(all.contains("Version"));
    EXPECT_TRUE(texts.contains("Convert video/audio files to any format for any device."));
    EXPECT_TRUE(all.contains("mailto:"));
    EXPECT_EQ(EmailUsLink().left(7), "mailto:");
    // The subject in the mail link is percent-encoded and carries the version.
    EXPECT_TRUE(EmailUsLink().contains("?subject=About%20Corvina%203.0.0"));
}

// Two recent folders, one existing and one missing; the combo reads them through the first
// callback and clears them through the second.
TEST(OutputFolderCombo, RecentFoldersIconsAndClearing) {
    testsupport::TempDir dir;
    const std::string existing = dir.file("out");
    std::filesystem::create_directory(existing);
    const std::string missing = dir.file("gone");
    std::vector<std::string> recent = {existing, missing};
    OutputFolderCombo combo;
    combo.BindRecentFolders([&] { return recent; }, [&] { recent.clear(); });
    // Two folders plus the clear entry at the end.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0).toStdString(), existing);
    // Only a folder that exists gets an icon.
    EXPECT_FALSE(combo.itemIcon(0).isNull());
    EXPECT_TRUE(combo.itemIcon(1).isNull());  // the folder does not exist
    EXPECT_EQ(combo.itemText(2), "Clear Recent Folder List");
    EXPECT_TRUE(combo.IsClearEntry(2));

    // A listed folder is selected; another one becomes the text.
    combo.SetFolder(QString::fromStdString(missing));
    // The missing folder is still listed, so it is selected by its index.
    EXPECT_EQ(combo.currentIndex(), 1);
    combo.SetFolder("/somewhere/else");
    // A folder that is not listed selects no index and becomes the edit text.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.currentText(), "/somewhere/else");

    // The list is rebuilt when it drops down.
    recent.insert(recent.begin(), "/new/first");
    combo.show();
    // Opening the popup rebuilds the list from the getter, which picks up the newly inserted first
    // folder while the typed text stays.
    combo.showPopup();
    EXPECT_EQ(combo.count(), 4);
    EXPECT_EQ(combo.itemText(0), "/new/first");
    EXPECT_EQ(combo.currentText(), "/somewhere/else");
    // Choosing the clear entry forgets the folders; the typed folder stays.
    emit combo.activated(3);
    EXPECT_TRUE(recent.empty());
    // Clearing also empties the combo's own list at once.
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentText(), "/somewhere/else");
    combo.hidePopup();
    combo.showPopup();
    EXPECT_EQ(combo.count(), 0);  // no entries, not even the clear entry
    combo.hidePopup();
}

// Drops a file, then folder b, then folder a: the file is skipped and the first folder in drop
// order, b, is taken.
TEST(OutputFolderCombo, TakesTheFirstDroppedFolder) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("a"));
    std::filesystem::create_directory(dir.file("b"));
    const std::string file = dir.file("clip.mp4");
    // An empty file, so that the dropped path exists as a file and not as a folder.
    FILE* f = fopen(file.c_str(), "w");
    fclose(f);
    OutputFolderCombo combo;
    combo.setEditText("/before");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file)), QUrl::fromLocalFile(QString::fromStdString(dir.file("b"))),
                  QUrl::fromLocalFile(QString::fromStdString(dir.file("a")))});
    SimulateDrop(combo.lineEdit(), mime);
    EXPECT_EQ(combo.currentText().toStdString(), dir.file("b"));
    // Only files: nothing changes.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    // This drop goes to the combo itself; with no folder in it, the text from before stays.
    SimulateDrop(&combo, files);
    EXPECT_EQ(combo.currentText().toStdString(), dir.file("b"));
}
