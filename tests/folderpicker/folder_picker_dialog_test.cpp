/*
 * Drives FolderPickerDialog on screen against a temporary folder tree and checks what it shows and
 * hands back. The fixture builds the tree, and helpers reach controls by their numbers through
 * Control, then find the FolderTreeModel behind the tree view. Folders are listed in the
 * background, so tests wait on the InitialFolderSelected signal or poll IsListed before looking at
 * rows. Inputs are set before the dialog opens, and Folder, FilterText and ScanSubfolders are read
 * after it closes.
 */
#include "common/folderpicker/folder_picker_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/folderpicker/folder_tree_model.h"
#include "test_support.h"

namespace folderpicker {
namespace {

namespace fs = std::filesystem;
// Upper bound for every wait on background listing, in milliseconds.
constexpr int kWaitMs = 10000;

class FolderPickerTest : public ::testing::Test {
protected:
    // Each test gets three visible folders, one nested folder, a hidden folder and a file, so
    // tests can check that files and hidden folders stay out of the tree.
    void SetUp() override {
        for (const char* folder : {"alpha", "beta/inner", "empty", ".hidden"})
            fs::create_directories(root() / folder);
        std::ofstream(root() / "file.mp4") << "x";
    }

    fs::path root() const { return dir_.path(); }
    std::string path(const char* relative) const { return (root() / relative).string(); }

    static QTreeView* Tree(FolderPickerDialog& d) { return qobject_cast<QTreeView*>(d.Control(kIdTree)); }
    static FolderTreeModel* Model(FolderPickerDialog& d) { return qobject_cast<FolderTreeModel*>(Tree(d)->model()); }
    static QComboBox* Combo(FolderPickerDialog& d) { return qobject_cast<QComboBox*>(d.Control(kIdFilterCombo)); }
    static QCheckBox* Scan(FolderPickerDialog& d) { return qobject_cast<QCheckBox*>(d.Control(kIdScanSubfolders)); }
    static QPushButton* Button(FolderPickerDialog& d, int id) { return qobject_cast<QPushButton*>(d.Control(id)); }

    // Opens the dialog and waits until the initial folder has been looked up.
    static bool OpenAndWait(FolderPickerDialog& d, bool* selected = nullptr) {
        // The spy is created before show so that an emission right after showing is not missed.
        // The signal's first argument says whether the folder was found and selected.
        QSignalSpy spy(&d, &FolderPickerDialog::InitialFolderSelected);
        d.show();
        if (!spy.wait(kWaitMs))
            return false;
        if (selected)
            *selected = spy.first().first().toBool();
        return true;
    }

    // Expands a folder in the tree and waits for its listing.
    static bool ExpandAndWait(FolderPickerDialog& d, const std::string& folder) {
        const QString qfolder = QString::fromStdString(folder);
        // Fails at once when the folder has no row yet, for instance because its parent has not
        // been listed.
        const QModelIndex index = Model(d)->IndexForPath(qfolder);
        if (!index.isValid())
            return false;
        Tree(d)->expand(index);
        // Expanding starts the listing. qWaitFor keeps the event loop running until the model
        // reports the folder as listed or the time runs out.
        return QTest::qWaitFor([&] { return Model(d)->IsListed(qfolder); }, kWaitMs);
    }

    static QPoint CenterOf(FolderPickerDialog& d, const std::string& folder) {
        const QModelIndex index = Model(d)->IndexForPath(QString::fromStdString(folder));
        // Scrolling first makes the row visible, so the centre of its rectangle is a point in the
        // viewport that a click can hit.
        Tree(d)->scrollTo(index);
        return Tree(d)->visualRect(index).center();
    }

    static QStringList ChildNames(FolderPickerDialog& d, const std::string& folder) {
        FolderTreeModel* model = Model(d);
        const QModelIndex parent = model->IndexForPath(QString::fromStdString(folder));
        QStringList names;
        for (int row = 0; row < model->rowCount(parent); ++row)
            names << model->index(row, 0, parent).data().toString();
        return names;
    }

    // Supplies the temporary root that every path helper builds on.
    testsupport::TempDir dir_;
};

// Every control carries its number in the controlId property, and an unknown number gives null.
// The browse button exists but stays hidden.
TEST_F(FolderPickerTest, ControlsCarryTheirNumbersAndTexts) {
    FolderPickerDialog d;
    d.show();
    EXPECT_EQ(d.windowTitle(), "Select a Folder");
    EXPECT_EQ(d.property("controlId").toInt(), kDialogFolderPicker);
    for (int id : {kIdOk, kIdCancel, kIdTree, kIdFilterCombo, kIdScanSubfolders, kIdFilterLabel, kIdBrowseButton,
                   kIdPrompt}) {
        QWidget* control = d.Control(id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_EQ(control->property("controlId").toInt(), id);
    }
    EXPECT_EQ(d.Control(4242), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(d.Control(kIdFilterLabel))->text(), "Add files matched:");
    EXPECT_EQ(Scan(d)->text(), "Scan subfolders");
    EXPECT_EQ(Button(d, kIdOk)->text(), "OK");
    EXPECT_EQ(Button(d, kIdCancel)->text(), "Cancel");
    EXPECT_EQ(Button(d, kIdBrowseButton)->text(), "...");
    EXPECT_TRUE(Button(d, kIdBrowseButton)->isHidden());
    EXPECT_TRUE(Button(d, kIdOk)->isDefault());
    EXPECT_TRUE(Combo(d)->isEditable());
    EXPECT_TRUE(d.isSizeGripEnabled());
    EXPECT_FALSE(d.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(d.minimumSize(), QSize(kMinWidth, kMinHeight));
}

TEST_F(FolderPickerTest, InputsFillTheDialogAndOkHandsThemBack) {
    FolderPickerDialog d;
    d.SetCaption("Add Folder");
    d.SetPrompt("Select a folder to convert");
    // Choices are split at "|", and the empty piece ends the list. Only the first two become
    // items, "*.never" is dropped, and the first item is current.
    d.SetFilterChoicesText("*.flv;*.mp4|*.webm||*.never");
    d.SetScanSubfolders(true);
    // The trailing slash is accepted, and SelectedFolder reports the path without it.
    d.SetInitialFolder(path("beta/inner") + "/");
    bool selected = false;
    ASSERT_TRUE(OpenAndWait(d, &selected));

    EXPECT_TRUE(selected);
    EXPECT_EQ(d.windowTitle(), "Add Folder");
    EXPECT_EQ(qobject_cast<QLabel*>(d.Control(kIdPrompt))->text(), "Select a folder to convert");
    ASSERT_EQ(Combo(d)->count(), 2);
    EXPECT_EQ(Combo(d)->itemText(0), "*.flv;*.mp4");
    EXPECT_EQ(Combo(d)->itemText(1), "*.webm");
    EXPECT_EQ(Combo(d)->currentText(), "*.flv;*.mp4");
    EXPECT_TRUE(Scan(d)->isChecked());
    EXPECT_EQ(d.SelectedFolder(), path("beta/inner"));
    // Reaching the initial folder expands its parent on the way.
    EXPECT_TRUE(Tree(d)->isExpanded(Model(d)->IndexForPath(QString::fromStdString(path("beta")))));

    QTest::mouseClick(Button(d, kIdOk), Qt::LeftButton);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Folder(), path("beta/inner"));
    EXPECT_EQ(d.FilterText(), "*.flv;*.mp4");
    EXPECT_TRUE(d.ScanSubfolders());
}

TEST_F(FolderPickerTest, InitialFolderStaysInViewWhileFoldersAboveItAreListed) {
    // Eighty folders, a00 to a79, sort ahead of zz, so listing the root pushes the target down.
    // Together with alpha, beta, empty and zz, the root ends with 84 rows; the hidden folder is
    // left out.
    char name[8];
    for (int i = 0; i < 80; ++i) {
        std::snprintf(name, sizeof name, "a%02d", i);
        fs::create_directory(root() / name);
    }
    fs::create_directories(root() / "zz/target");
    FolderPickerDialog d;
    d.SetInitialFolder(path("zz/target"));
    bool selected = false;
    ASSERT_TRUE(OpenAndWait(d, &selected));
    ASSERT_TRUE(selected);
    const QModelIndex target = Model(d)->IndexForPath(QString::fromStdString(path("zz/target")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Model(d)->IsListed(QString::fromStdString(root().string())); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Both conditions must hold at once: all 84 rows are in, and the target's rectangle
            // still lies inside the viewport. That means the view followed the target as rows were
            // inserted above it.
            return Model(d)->rowCount(Model(d)->IndexForPath(QString::fromStdString(root().string()))) == 84 &&
                   Tree(d)->viewport()->rect().contains(Tree(d)->visualRect(target));
        },
        kWaitMs));
    EXPECT_EQ(d.SelectedFolder(), path("zz/target"));
}

TEST_F(FolderPickerTest, MissingInitialFolderSelectsNothing) {
    // A path that does not exist, a path to a file and an empty string each end with the signal
    // reporting false and no selection.
    for (const std::string& initial : {path("missing"), path("file.mp4"), std::string()}) {
        FolderPickerDialog d;
        d.SetInitialFolder(initial);
        bool selected = true;
        ASSERT_TRUE(OpenAndWait(d, &selected)) << initial;
        EXPECT_FALSE(selected) << initial;
        EXPECT_EQ(d.SelectedFolder(), "") << initial;
        EXPECT_EQ(Combo(d)->count(), 0);

        // No choices and no typing: the filter comes back as "*"; no folder.
        QTest::mouseClick(Button(d, kIdOk), Qt::LeftButton);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.Folder(), "");
        EXPECT_EQ(d.FilterText(), "*");
        EXPECT_FALSE(d.ScanSubfolders());
    }
}

// Walks a person's path: click a folder, replace the filter text by typing, tick the checkbox,
// then press Return in the filter edit, which accepts the dialog just as OK does.
TEST_F(FolderPickerTest, PersonChoosesFolderTypesFilterTogglesScanAndPressesEnter) {
    FolderPickerDialog d;
    d.SetFilterChoices({"*.*", "*.mp4"});
    d.SetInitialFolder(root().string());
    ASSERT_TRUE(OpenAndWait(d));
    EXPECT_EQ(d.SelectedFolder(), root().string());
    ASSERT_TRUE(ExpandAndWait(d, root().string()));

    QTest::mouseClick(Tree(d)->viewport(), Qt::LeftButton, {}, CenterOf(d, path("alpha")));
    EXPECT_EQ(d.SelectedFolder(), path("alpha"));

    QLineEdit* edit = Combo(d)->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "*.mkv; *.avi");
    QTest::mouseClick(Scan(d), Qt::LeftButton);
    EXPECT_TRUE(Scan(d)->isChecked());
    QTest::keyClick(edit, Qt::Key_Return);

    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.Folder(), path("alpha"));
    EXPECT_EQ(d.FilterText(), "*.mkv; *.avi");  // handed out as typed
    EXPECT_TRUE(d.ScanSubfolders());
}

TEST_F(FolderPickerTest, ChoosingAnotherListedFilter) {
    FolderPickerDialog d;
    // The empty choice ends the list, as in the "|" text form, so "*.never" never appears.
    d.SetFilterChoices({"*.*", "*.mp4", "", "*.never"});
    ASSERT_TRUE(OpenAndWait(d));
    EXPECT_EQ(Combo(d)->count(), 2);
    Combo(d)->setCurrentIndex(1);
    QTest::mouseClick(Button(d, kIdOk), Qt::LeftButton);
    EXPECT_EQ(d.FilterText(), "*.mp4");
}

TEST_F(FolderPickerTest, RunReturnsOkOrCancel) {
    struct Case {
        int button;      // pressed once the initial folder is selected; 0 presses Escape
        int expected;
    };
    // Run returns the number of the button pressed, and Escape counts as Cancel. The folder and
    // scan flag come back only on OK, even though scanning was switched on beforehand.
    for (const Case& c : {Case{kIdOk, kIdOk}, Case{kIdCancel, kIdCancel}, Case{0, kIdCancel}}) {
        FolderPickerDialog d;
        d.SetInitialFolder(path("alpha"));
        d.SetScanSubfolders(true);
        // The press is posted with a zero timer so it runs inside Run's own event loop once the
        // dialog is up, not inside the signal handler.
        QObject::connect(&d, &FolderPickerDialog::InitialFolderSelected, &d, [&] {
            QTimer::singleShot(0, &d, [&] {
                if (c.button)
                    QTest::mouseClick(Button(d, c.button), Qt::LeftButton);
                else
                    QTest::keyClick(&d, Qt::Key_Escape);
            });
        });
        EXPECT_EQ(d.Run(), c.expected) << c.button;
        EXPECT_EQ(d.Folder(), c.expected == kIdOk ? path("alpha") : "");
        EXPECT_EQ(d.ScanSubfolders(), c.expected == kIdOk);
    }
}

TEST_F(FolderPickerTest, LayoutFollowsTheWindowAtEverySize) {
    FolderPickerDialog d;
    d.SetPrompt("Select a folder to convert");
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const QSize initial = d.size();
    EXPECT_GE(initial.width(), kMinWidth);
    EXPECT_GE(initial.height(), kMinHeight);

    // Two sizes below the minimum check clamping, and the last one returns to the opening size.
    for (const QSize& asked : {QSize(200, 100), QSize(320, 280), QSize(640, 480), QSize(1000, 700), initial}) {
        d.resize(asked);
        QTest::qWait(0);
        const int W = d.width();
        const int H = d.height();
        // Requests smaller than kMinWidth by kMinHeight are raised to that minimum in each
        // direction.
        EXPECT_EQ(d.size(), asked.expandedTo(QSize(kMinWidth, kMinHeight)));
        const QRect cancel = d.Control(kIdCancel)->geometry();
        const QRect ok = d.Control(kIdOk)->geometry();
        const QRect check = d.Control(kIdScanSubfolders)->geometry();
        const QRect combo = d.Control(kIdFilterCombo)->geometry();
        const QRect label = d.Control(kIdFilterLabel)->geometry();
        const QRect tree = d.Control(kIdTree)->geometry();
        const QRect prompt = d.Control(kIdPrompt)->geometry();
        SCOPED_TRACE(::testing::Message() << W << "x" << H);

        // Checked from the bottom-right corner outward. Cancel sits in the corner with OK to its
        // left, and the checkbox shares OK's row at the left margin. The filter combo and its
        // label sit above the buttons, the tree fills the space above the combo, and the prompt
        // sits above the tree.
        EXPECT_EQ(cancel.x() + cancel.width(), W - kEdgeMargin);
        EXPECT_EQ(cancel.y() + cancel.height(), H - kEdgeMargin);
        EXPECT_EQ(ok.x() + ok.width() + kButtonGap, cancel.x());
        EXPECT_EQ(ok.y(), cancel.y());
        EXPECT_EQ(ok.height(), cancel.height());
        EXPECT_NEAR(check.center().y(), ok.center().y(), 1);
        EXPECT_EQ(check.x(), kLeftMargin);
        EXPECT_LE(check.x() + check.width(), ok.x());
        EXPECT_EQ(combo.y() + combo.height() + kComboAboveButtons, ok.y());
        EXPECT_EQ(combo.x() + combo.width(), W - kEdgeMargin);
        EXPECT_EQ(label.y() + label.height(), combo.y());
        EXPECT_EQ(tree.x() + tree.width(), W - kEdgeMargin);
        EXPECT_EQ(tree.y() + tree.height() + kTreeAboveCombo, combo.y());
        EXPECT_GT(tree.height(), 0);
        EXPECT_EQ(prompt.x() + prompt.width(), W - kEdgeMargin);
        EXPECT_LE(prompt.y() + prompt.height(), tree.y());

        const QSizeGrip* grip = d.findChild<QSizeGrip*>();
        ASSERT_NE(grip, nullptr);
        EXPECT_TRUE(grip->isVisible());
        // The grip must stay in the bottom-right corner after each resize.
        EXPECT_EQ(grip->geometry().bottomRight(), d.rect().bottomRight());
    }
}

TEST_F(FolderPickerTest, TreeListsFoldersOnlyAndDropsTheButtonOfAnEmptyFolder) {
    FolderPickerDialog d;
    d.SetInitialFolder(root().string());
    ASSERT_TRUE(OpenAndWait(d));
    ASSERT_TRUE(ExpandAndWait(d, root().string()));
    QTest::qWait(0);
    QStringList names = ChildNames(d, root().string());
    names.sort();
    EXPECT_EQ(names, (QStringList{"alpha", "beta", "empty"}));  // no files, no hidden folders

    FolderTreeModel* model = Model(d);
    EXPECT_TRUE(model->hasChildren(model->IndexForPath(QString::fromStdString(path("empty")))));  // not known before its listing
    ASSERT_TRUE(ExpandAndWait(d, path("empty")));
    ASSERT_TRUE(ExpandAndWait(d, path("beta")));
    // Listings sort rows as they arrive, so indexes are looked up again afterwards.
    const QModelIndex empty = model->IndexForPath(QString::fromStdString(path("empty")));
    const QModelIndex beta = model->IndexForPath(QString::fromStdString(path("beta")));
    // Once listed, a folder with no subfolders loses its expand button and stays collapsed. beta,
    // which holds inner, stays expanded.
    EXPECT_FALSE(model->hasChildren(empty));
    EXPECT_FALSE(Tree(d)->isExpanded(empty));
    EXPECT_TRUE(model->hasChildren(beta));
    EXPECT_TRUE(Tree(d)->isExpanded(beta));
}

TEST_F(FolderPickerTest, ContextMenuOpensTheFolder) {
    FolderPickerDialog d;
    std::vector<std::string> opened;
    d.SetFolderOpener([&](const std::string& folder) { opened.push_back(folder); });
    d.SetInitialFolder(path("alpha"));
    ASSERT_TRUE(OpenAndWait(d));
    ASSERT_TRUE(ExpandAndWait(d, root().string()));

    // Picks "Open" from the menu as soon as it shows.
    auto chooseOpen = [&] {
        // The menu is answered from a timer because sendEvent does not return while the menu is
        // open. The timer polls every 10 ms for the active popup and deletes itself once it finds
        // one.
        auto* poll = new QTimer(&d);
        QObject::connect(poll, &QTimer::timeout, &d, [poll] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            poll->stop();
            poll->deleteLater();
            ASSERT_EQ(menu->actions().size(), 1);
            QAction* open = menu->actions().first();
            EXPECT_EQ(open->text(), "Open");
            EXPECT_EQ(open->data().toInt(), kFolderMenuOpen);
            // The menu has a single item, Open, tagged with kFolderMenuOpen, and no default
            // action, so the item is chosen explicitly.
            EXPECT_EQ(menu->defaultAction(), nullptr);
            menu->setActiveAction(open);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        poll->start(10);
    };

    // The menu key acts on the selected folder.
    chooseOpen();
    const QPoint elsewhere = CenterOf(d, path("beta"));
    // A keyboard menu event carries beta's position, yet Open goes to the selected alpha: the
    // position is ignored for this kind of event.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, elsewhere, Tree(d)->viewport()->mapToGlobal(elsewhere));
    QApplication::sendEvent(Tree(d)->viewport(), &key);
    EXPECT_EQ(opened, (std::vector<std::string>{path("alpha")}));

    // A right click first selects the folder under the pointer.
    chooseOpen();
    const QPoint at = CenterOf(d, path("beta"));
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, Tree(d)->viewport()->mapToGlobal(at));
    QApplication::sendEvent(Tree(d)->viewport(), &click);
    EXPECT_EQ(opened, (std::vector<std::string>{path("alpha"), path("beta")}));
    // A mouse event selects beta before the menu opens, so Open goes to beta and the selection
    // stays there.
    EXPECT_EQ(d.SelectedFolder(), path("beta"));
}

}  // namespace
}  // namespace folderpicker
