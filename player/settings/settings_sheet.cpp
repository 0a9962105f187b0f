/*
 * Builds the tabbed "Settings" dialog from three pages, General, File Associations and History,
 * each filled from a PlayerSettings value and each with its own Apply. RunSettingsSheet constructs
 * the sheet and runs it modally. On OK, accept() validates the General sizes, has the associations
 * page write the ticked state of every listed type to the association context, and keeps the
 * rebuilt type list. ApplyTo then copies the General and History pages and that list onto the
 * caller's values. Deleting a type and the History clear buttons act at once, so they take effect
 * even when the sheet is cancelled.
 */
#include "player/settings/settings_sheet.h"

#include "common/widgets/control_id.h"
#include "player/settings/file_type_dialog.h"
#include "player/settings/settings_ids.h"
#include "player/settings/type_icons.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace player {
namespace {

// Creates a checkbox with its control id and starting state and appends it to the layout.
QCheckBox* Check(QWidget* parent, QBoxLayout* layout, int id, const char* text, bool checked) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent);
    widgets::SetControlId(box, id);
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
}

// Adds a caption label, then a spin box limited to 0..kMaxRecentCount. The stored value is clamped
// first, so a saved count below zero shows as 0 and one above the limit shows as the limit.
QSpinBox* Count(QWidget* parent, QBoxLayout* layout, int id, const char* label, int value) {
    layout->addWidget(new QLabel(QString::fromUtf8(label), parent));
    auto* spin = new QSpinBox(parent);
    widgets::SetControlId(spin, id);
    spin->setRange(0, kMaxRecentCount);
    spin->setValue(std::clamp(value, 0, kMaxRecentCount));
    layout->addWidget(spin);
    return spin;
}

// Stretch 0 with AlignLeft keeps the button at its own width instead of filling the row.
QPushButton* Button(QWidget* parent, QBoxLayout* layout, int id, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    widgets::SetControlId(button, id);
    layout->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

// The size edits hold whole numbers within their ranges.
bool InRange(const QLineEdit* edit, int low, int high) {
    // Fails on empty or non-numeric text. For example, with a range of 40..400, "45 " passes after
    // trimming, while "39" and "abc" fail.
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok && value >= low && value <= high;
}

}  // namespace

// --- General ---------------------------------------------------------------

CSettingsPage3::CSettingsPage3(const PlayerSettings& values, const ExtensionSwitch& extension, QWidget* parent)
    : QWidget(parent), extension_(extension) {
    // The page gets the "General" dialog number as its own control id.
    widgets::SetControlId(this, kGeneralPageId);
    auto* layout = new QVBoxLayout(this);
    loadLast_ = Check(this, layout, kIdLoadLastPlaylist, "Reload last playlist at startup", values.loadLastPlaylist);
    duplicates_ = Check(this, layout, kIdAllowDuplicates, "Allow duplicate items in the playlist", values.allowDuplicates);
    barsInFullScreen_ = Check(this, layout, kIdShowBarsInFullScreen, "Show control bar in full screen mode",
                              values.showControlBarsInFullScreen);
    autoUpdate_ = Check(this, layout, kIdAutoCheckUpdate, "Check for updates automatically (weekly)",
                        values.autoCheckUpdate);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("Thumbnail Size"), this));
    auto* size = new QHBoxLayout;
    width_ = new QLineEdit(QString::number(values.thumbnailWidth), this);
    height_ = new QLineEdit(QString::number(values.thumbnailHeight), this);
    widgets::SetControlId(width_, kIdThumbnailWidth);
    widgets::SetControlId(height_, kIdThumbnailHeight);
    for (QLineEdit* edit : {width_, height_}) {
        // The validator only keeps the typed text to whole numbers of at most four digits. It
        // still admits values such as 10, so the real ranges are enforced by Validate.
        edit->setValidator(new QIntValidator(0, 9999, edit));
        edit->setMaximumWidth(60);
    }
    size->addWidget(width_);
    size->addWidget(new QLabel(QStringLiteral("x"), this));
    size->addWidget(height_);
    size->addStretch(1);
    layout->addLayout(size);
    auto* note = new QLabel(
        QStringLiteral("The change to the Thumbnail Size will take effect when you next start the program."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addSpacing(8);
    // The starting state comes from the isRegistered callback rather than from the saved values.
    // An empty callback leaves the box unchecked instead of being called.
    fileManager_ = Check(this, layout, kIdFileManagerItem, "Add \"Play...\" item to the file manager's context menu",
                         extension_.isRegistered && extension_.isRegistered());
    singleWindow_ = Check(this, layout, kIdSingleWindow, "Use a single window", values.singleWindow);
    // Playback.
    hardwareDecoding_ = Check(this, layout, kIdHardwareDecoding, "Use hardware decoding", values.hardwareDecoding);
    videoMessages_ = Check(this, layout, kIdVideoMessages, "Show messages on the video", values.videoMessages);
    layout->addStretch(1);
}

// Checks the width first, then the height. The first edit out of range gets the warning, the focus
// and a full selection, and the function returns false without checking the other one. For
// example, a width of "500" shows "between 40 and 400".
bool CSettingsPage3::Validate() {
    struct {
        QLineEdit* edit;
        int low, high;
    } edits[] = {{width_, 40, 400}, {height_, 30, 300}};
    for (const auto& e : edits) {
        if (!InRange(e.edit, e.low, e.high)) {
            QMessageBox::warning(this, QStringLiteral("Pellary"),
                                 QStringLiteral("Please enter an integer between %1 and %2.").arg(e.low).arg(e.high));
            e.edit->setFocus();
            e.edit->selectAll();
            return false;
        }
    }
    return true;
}

// Expects Validate to have passed, because toInt() yields 0 for text that is not a number.
void CSettingsPage3::Apply(PlayerSettings& values) const {
    values.loadLastPlaylist = loadLast_->isChecked();
    values.allowDuplicates = duplicates_->isChecked();
    values.showControlBarsInFullScreen = barsInFullScreen_->isChecked();
    values.autoCheckUpdate = autoUpdate_->isChecked();
    values.thumbnailWidth = width_->text().trimmed().toInt();
    values.thumbnailHeight = height_->text().trimmed().toInt();
    values.singleWindow = singleWindow_->isChecked();
    // The extension callback is called with the box's state every time the page is applied, even
    // when the state did not change. An empty callback is skipped.
    if (extension_.apply)
        extension_.apply(fileManager_->isChecked());
    values.hardwareDecoding = hardwareDecoding_->isChecked();
    values.videoMessages = videoMessages_->isChecked();
}

// --- File Associations -------------------------------------------------------

CSettingsPage2::CSettingsPage2(const std::vector<FileType>& types, AssociationContext& context, QWidget* parent)
    : QWidget(parent), context_(context) {
    widgets::SetControlId(this, kAssociationsPageId);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Associate the following checked file types:"), this));
    list_ = new QTreeWidget(this);
    widgets::SetControlId(list_, kIdTypeList);
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({QStringLiteral("Extension"), QStringLiteral("Name")});
    list_->header()->resizeSection(0, 100);
    list_->header()->setStretchLastSection(true);
    layout->addWidget(list_, 1);
    auto* buttons = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add..."), this);
    auto* remove = new QPushButton(QStringLiteral("Delete"), this);
    widgets::SetControlId(add, kIdAddType);
    widgets::SetControlId(remove, kIdDeleteType);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, &CSettingsPage2::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CSettingsPage2::DeleteSelected);
    // A type starts ticked only when the context reports it as both registered and associated.
    for (const FileType& type : types)
        AddRow(type, IsTypeRegistered(type, context_) && IsTypeAssociated(type, context_));
}

// The tree items and rows_ are kept in step: top-level item i always describes rows_[i]. Each add
// appends to both lists and each delete removes from both, and Apply and DeleteSelected rely on
// that.
void CSettingsPage2::AddRow(const FileType& type, bool ticked) {
    auto* item = new QTreeWidgetItem(list_, {QString::fromStdString(type.extension), QString::fromStdString(type.name)});
    item->setIcon(0, FileTypeIcon(type.icon));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
    rows_.push_back(type);
}

// Ignores an empty extension, an empty name and an index of -1 (no icon chosen). A missing leading
// dot is added, so "mp3" becomes ".mp3" while ".mp3" stays as it is. There is no check for a type
// that is already listed.
void CSettingsPage2::AddType(const std::string& extension, const std::string& name, int iconChoice) {
    if (extension.empty() || name.empty() || iconChoice < 0)
        return;
    const std::string dotted = extension[0] == '.' ? extension : "." + extension;
    // The icon number is the combo index plus 2; for example, the third icon (index 2) is stored
    // as icon 4.
    AddRow(FileType::Make(dotted, name, iconChoice + 2), true);
}

void CSettingsPage2::OnAdd() {
    // The dialog lives on the stack, and its values are read before it is destroyed at the end of
    // the function.
    FileTypeDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        AddType(dialog.Extension().toStdString(), dialog.Name().toStdString(), dialog.IconChoice());
}

// Acts only on the current item; with no current item nothing happens.
void CSettingsPage2::DeleteSelected() {
    QTreeWidgetItem* item = list_->currentItem();
    if (!item)
        return;
    // The item's top-level index is also its position in rows_.
    const int row = list_->indexOfTopLevelItem(item);
    // The registry changes of a deletion stay, even when the sheet is cancelled.
    DeleteType(rows_[static_cast<size_t>(row)], context_);
    // rows_ is erased before the item is deleted, so both lists shrink together; deleting a
    // QTreeWidgetItem also removes it from the tree.
    rows_.erase(rows_.begin() + row);
    delete item;
}

// Every listed type is written, ticked or not, so unticking a row disassociates it on OK. The
// returned list is a copy of rows_ in display order.
std::vector<FileType> CSettingsPage2::Apply() {
    for (size_t row = 0; row < rows_.size(); ++row) {
        if (list_->topLevelItem(static_cast<int>(row))->checkState(0) == Qt::Checked)
            AssociateType(rows_[row], context_);
        else
            DisassociateType(rows_[row], context_);
    }
    return rows_;
}

// --- History -------------------------------------------------------------------

CSettingsPage1::CSettingsPage1(const PlayerSettings& values, const RecentListClearers& clearers, QWidget* parent)
    : QWidget(parent) {
    widgets::SetControlId(this, kHistoryPageId);
    auto* layout = new QVBoxLayout(this);
    saveFiles_ = Check(this, layout, kIdSaveRecentFiles, "Show recently used files on the File menu", values.saveRecentFiles);
    maxFiles_ = Count(this, layout, kIdMaxRecentFiles, "The number of files on the File menu:", values.maxRecentFiles);
    QPushButton* clearFiles = Button(this, layout, kIdClearRecentFiles, "Clear Recent File List");
    layout->addSpacing(12);
    savePlaylists_ = Check(this, layout, kIdSaveRecentPlaylists, "Save recently used playlists on the Playlist menu",
                           values.saveRecentPlaylists);
    maxPlaylists_ = Count(this, layout, kIdMaxRecentPlaylists, "The number of playlists on the Playlist menu:",
                          values.maxRecentPlaylists);
    QPushButton* clearPlaylists = Button(this, layout, kIdClearRecentPlaylists, "Clear Recent Playlist List");
    // Where long files were left.
    layout->addSpacing(12);
    resume_ = Check(this, layout, kIdResumePlayback, "Resume files longer than five minutes where they were left",
                    values.resumePlayback);
    QPushButton* clearPositions = Button(this, layout, kIdClearPositions, "Clear");
    // The lambdas capture the clearers by value, so the callbacks still exist after the
    // constructor returns. Each one runs as soon as its button is clicked, not on OK, and empty
    // callbacks are ignored.
    connect(clearPositions, &QPushButton::clicked, this, [clearers] {
        if (clearers.clearPositions) clearers.clearPositions();
    });
    layout->addStretch(1);
    // Each spin box starts enabled only when its checkbox is ticked, and the toggled connections
    // below keep them in step afterwards.
    maxFiles_->setEnabled(saveFiles_->isChecked());
    maxPlaylists_->setEnabled(savePlaylists_->isChecked());
    connect(saveFiles_, &QCheckBox::toggled, maxFiles_, &QWidget::setEnabled);
    connect(savePlaylists_, &QCheckBox::toggled, maxPlaylists_, &QWidget::setEnabled);
    connect(clearFiles, &QPushButton::clicked, this, [clearers] {
        if (clearers.clearFiles) clearers.clearFiles();
    });
    connect(clearPlaylists, &QPushButton::clicked, this, [clearers] {
        if (clearers.clearPlaylists) clearers.clearPlaylists();
    });
}

// The spin boxes are read even when they are disabled, so their counts are saved whatever the
// checkbox says.
void CSettingsPage1::Apply(PlayerSettings& values) const {
    values.saveRecentFiles = saveFiles_->isChecked();
    values.maxRecentFiles = std::clamp(maxFiles_->value(), 0, kMaxRecentCount);
    values.saveRecentPlaylists = savePlaylists_->isChecked();
    values.maxRecentPlaylists = std::clamp(maxPlaylists_->value(), 0, kMaxRecentCount);
    values.resumePlayback = resume_->isChecked();
}

// --- The sheet -------------------------------------------------------------------

CSettingsSheet::CSettingsSheet(const PlayerSettings& values, AssociationContext& context,
                               const ExtensionSwitch& extension, const RecentListClearers& clearers, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    // The pages are created in tab order, so General is index 0, which the currentChanged handler
    // and accept() both rely on.
    general_ = new CSettingsPage3(values, extension, tabs_);
    associations_ = new CSettingsPage2(values.fileTypes, context, tabs_);
    history_ = new CSettingsPage1(values, clearers, tabs_);
    tabs_->addTab(general_, QStringLiteral("General"));
    tabs_->addTab(associations_, QStringLiteral("File Associations"));
    tabs_->addTab(history_, QStringLiteral("History"));
    layout->addWidget(tabs_);
    // The sizes are checked before "General" is left.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Leaving General for any other tab runs Validate, which shows the warning itself. On
        // failure the tab switches back to General.
        if (index != 0 && !general_->Validate()) {
            // The blocker stops the switch back from emitting another currentChanged.
            const QSignalBlocker block(tabs_);
            tabs_->setCurrentIndex(0);
        }
    });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(420, 440);
}

void CSettingsSheet::accept() {
    // This is checked again because OK can be pressed while General is still showing, where no tab
    // change has run Validate.
    if (!general_->Validate()) {
        tabs_->setCurrentIndex(0);
        return;
    }
    // The association writes happen here, before the dialog closes, whether or not ApplyTo is
    // called later.
    types_ = associations_->Apply();
    applied_ = true;
    QDialog::accept();
}

void CSettingsSheet::ApplyTo(PlayerSettings& values) {
    // Does nothing unless accept() got past validation, so a cancelled sheet leaves the values as
    // they came in.
    if (!applied_)
        return;
    // Applying General also calls the extension callback, so the file manager item is switched at
    // this point.
    general_->Apply(values);
    values.fileTypes = types_;
    history_->Apply(values);
}

bool RunSettingsSheet(PlayerSettings& values, AssociationContext& context, const ExtensionSwitch& extension,
                      const RecentListClearers& clearers, QWidget* parent) {
    // The sheet works on the caller's values only after OK. On Cancel the function returns false
    // and leaves them untouched, although deletions and clears have already taken effect.
    CSettingsSheet sheet(values, context, extension, clearers, parent);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    sheet.ApplyTo(values);
    return true;
}

}  // namespace player
