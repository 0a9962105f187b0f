/*
 * Builds the modal Settings dialog with one General page whose widgets are filled from a
 * GeneralSettings value and read back into a copy of it on OK. CSettingsSheet owns the page and
 * keeps result_, which starts as the incoming values and is replaced only in accept through the
 * page's Apply; RunSettingsSheet copies it out when the dialog was accepted. Apply also pushes the
 * context-menu check box to the registrar, so registration changes on OK and not while the box is
 * toggled. The two overwrite boxes are kept from both being on by connections made at the end of
 * the page's constructor.
 */
#include "converter/mainwindow/settings_sheet.h"

#include "common/widgets/control_id.h"
#include "converter/worker/batch_rows.h"
#include "shellext/shell_extension_registrar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace converter {

CSettingsPage1::CSettingsPage1(const GeneralSettings& values, ShellExtensionRegistrar& registrar, QWidget* parent)
    : QWidget(parent), registrar_(registrar) {
    widgets::SetControlId(this, kSettingsPageId);
    auto* layout = new QVBoxLayout(this);
    auto* filterLabel = new QLabel(QStringLiteral("Files to add from a folder that is dropped or given on the "
                                                  "command line:"), this);
    filterLabel->setWordWrap(true);
    layout->addWidget(filterLabel);
    filter_ = new QLineEdit(QString::fromStdString(values.defaultFilter), this);
    widgets::SetControlId(filter_, kIdDefaultFilter);
    layout->addWidget(filter_);
    layout->addWidget(new QLabel(QStringLiteral("(example: *.flv;*.mp4;*.webm)"), this));
    layout->addSpacing(8);

    updates_ = new QCheckBox(QStringLiteral("Check for updates automatically (weekly)"), this);
    widgets::SetControlId(updates_, kIdCheckForUpdates);
    updates_->setChecked(values.checkForUpdates);
    overwrite_ = new QCheckBox(QStringLiteral("Always overwrite if file already exists"), this);
    widgets::SetControlId(overwrite_, kIdAlwaysOverwrite);
    // overwriteMode maps onto the two boxes: 2 checks the overwrite box, 4 the rename box, and any
    // other value, such as 0 for ask, leaves both clear.
    overwrite_->setChecked(values.overwriteMode == 2);
    rename_ = new QCheckBox(QStringLiteral("Always automatically rename if file already exists"), this);
    widgets::SetControlId(rename_, kIdAlwaysRename);
    rename_->setChecked(values.overwriteMode == 4);
    explorer_ = new QCheckBox(QStringLiteral("Add \"Convert...\" item to the file manager's context menu"), this);
    widgets::SetControlId(explorer_, kIdExplorerMenu);
    // The box starts from the registrar's answer at the time the dialog opens, not from a stored
    // setting.
    explorer_->setChecked(registrar_.IsExtensionRegistered() > 0);
    for (QCheckBox* box : {updates_, overwrite_, rename_, explorer_}) layout->addWidget(box);
    layout->addSpacing(8);

    // Auto, then 1 to the number of cores; a stored count above that shows as the top one.
    auto* simultaneousRow = new QHBoxLayout;
    auto* simultaneousLabel = new QLabel(QStringLiteral("Simultaneous conversions:"), this);
    simultaneous_ = new QComboBox(this);
    widgets::SetControlId(simultaneous_, kIdSimultaneous);
    simultaneous_->addItem(QStringLiteral("Auto"), 0);
    const int cores = UsableCores();
    for (int n = 1; n <= cores; ++n) simultaneous_->addItem(QString::number(n), n);
    // Item n sits at index n because Auto takes index 0, so a count converts directly to an index;
    // a zero or negative count selects Auto.
    simultaneous_->setCurrentIndex(values.simultaneousConversions <= 0 ? 0 : std::min(values.simultaneousConversions, cores));
    simultaneousLabel->setBuddy(simultaneous_);
    simultaneousRow->addWidget(simultaneousLabel);
    simultaneousRow->addWidget(simultaneous_);
    simultaneousRow->addStretch(1);
    layout->addLayout(simultaneousRow);
    layout->addSpacing(8);

    // What of the source a conversion keeps, where the target can hold it.
    keepMetadata_ = new QCheckBox(QStringLiteral("Keep tags, cover art and chapters"), this);
    widgets::SetControlId(keepMetadata_, kIdKeepMetadata);
    keepMetadata_->setChecked(values.keepMetadata);
    keepAllTracks_ = new QCheckBox(QStringLiteral("Keep every audio and subtitle track"), this);
    widgets::SetControlId(keepAllTracks_, kIdKeepAllTracks);
    keepAllTracks_->setChecked(values.keepAllTracks);
    removePrivateTags_ = new QCheckBox(QStringLiteral("Remove location and device tags"), this);
    widgets::SetControlId(removePrivateTags_, kIdRemovePrivateTags);
    removePrivateTags_->setChecked(values.removePrivateTags);
    for (QCheckBox* box : {keepMetadata_, keepAllTracks_, removePrivateTags_}) layout->addWidget(box);
    layout->addStretch(1);

    // At most one of the two overwrite rules; both may be off.
    connect(overwrite_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) rename_->setChecked(false);
    });
    connect(rename_, &QCheckBox::toggled, this, [this](bool on) {
        if (on) overwrite_->setChecked(false);
    });
}

// Starts from `before`, so fields the page does not show are carried over unchanged; the overwrite
// mode is rebuilt from 0 on each call, and if both boxes were checked the rename value, written
// last, would win.
GeneralSettings CSettingsPage1::Apply(const GeneralSettings& before) {
    GeneralSettings after = before;
    after.defaultFilter = filter_->text().toStdString();
    after.checkForUpdates = updates_->isChecked();
    after.overwriteMode = 0;
    if (overwrite_->isChecked()) after.overwriteMode = 2;
    if (rename_->isChecked()) after.overwriteMode = 4;
    // The item data is the count itself, with 0 for Auto, so no index arithmetic is needed on the
    // way back.
    after.simultaneousConversions = simultaneous_->currentData().toInt();
    after.keepMetadata = keepMetadata_->isChecked();
    after.keepAllTracks = keepAllTracks_->isChecked();
    after.removePrivateTags = removePrivateTags_->isChecked();
    // Runs on every OK, whether or not the box was changed.
    registrar_.SetExtensionRegistered(explorer_->isChecked());
    return after;
}

// result_ starts as the incoming values, so Result after Cancel is exactly what came in.
CSettingsSheet::CSettingsSheet(const GeneralSettings& values, ShellExtensionRegistrar& registrar, QWidget* parent)
    : QDialog(parent), result_(values) {
    setWindowTitle(QStringLiteral("Settings"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    page_ = new CSettingsPage1(values, registrar, tabs);
    tabs->addTab(page_, QStringLiteral("General"));
    layout->addWidget(tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CSettingsSheet::accept() {
    // The page overlays its fields on the current result_ before the base accept closes the
    // dialog.
    result_ = page_->Apply(result_);
    QDialog::accept();
}

// exec blocks in a local event loop; the sheet lives on the stack, so its result is copied into
// `values` before it is destroyed, and `values` stays untouched on Cancel or close.
bool RunSettingsSheet(GeneralSettings& values, ShellExtensionRegistrar& registrar, QWidget* parent) {
    CSettingsSheet sheet(values, registrar, parent);
    if (sheet.exec() != QDialog::Accepted) return false;
    values = sheet.Result();
    return true;
}

}  // namespace converter
