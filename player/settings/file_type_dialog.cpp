/*
 * Builds a small modal dialog that asks for a file extension, a type name and one of four icons,
 * giving each control a numeric control id. The caller runs it with exec() and, when it is
 * accepted, reads the trimmed texts and the combo index through the three getters. Nothing is
 * checked here, so empty strings and an index of -1 reach the caller.
 */
#include "player/settings/file_type_dialog.h"

#include "common/widgets/control_id.h"
#include "player/settings/settings_ids.h"
#include "player/settings/type_icons.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace player {

FileTypeDialog::FileTypeDialog(QWidget* parent) : QDialog(parent) {
    widgets::SetControlId(this, kFileTypeDialogId);
    setWindowTitle(QStringLiteral("File Type"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("File Extension: (Example: .mp3)"), this));
    extension_ = new QLineEdit(this);
    widgets::SetControlId(extension_, kIdTypeExtension);
    layout->addWidget(extension_);
    layout->addWidget(new QLabel(QStringLiteral("File Type Name: (Example: MP3 File)"), this));
    name_ = new QLineEdit(this);
    widgets::SetControlId(name_, kIdTypeName);
    layout->addWidget(name_);
    icon_ = new QComboBox(this);
    widgets::SetControlId(icon_, kIdTypeIcon);
    // The items are icons 2 to 5 in order, so combo index 0..3 maps back to icon number index + 2;
    // for example, index 2 is icon 4.
    for (int icon = 2; icon <= 5; ++icon)
        icon_->addItem(FileTypeIcon(icon), QString());
    icon_->setCurrentIndex(0);
    layout->addWidget(icon_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Ok), 1);
    widgets::SetControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Surrounding whitespace is trimmed, so a text of only spaces comes back empty.
QString FileTypeDialog::Extension() const { return extension_->text().trimmed(); }
QString FileTypeDialog::Name() const { return name_->text().trimmed(); }
int FileTypeDialog::IconChoice() const { return icon_->currentIndex(); }

}  // namespace player
