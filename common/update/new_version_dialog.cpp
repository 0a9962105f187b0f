/*
 * Builds the news dialog from a NewVersionOffer: a bold heading naming the product, the remote
 * version as a link, the running version, the read-only description, a second link, the auto-check
 * box and the Download and Cancel buttons. Download accepts and Cancel rejects, so the caller's
 * exec() result tells whether to download, and AutoCheck() reads the box afterwards. Every widget
 * gets a control id from the update dialog ids.
 */
#include "common/update/new_version_dialog.h"

#include "common/update/update_dialog_ids.h"
#include "common/widgets/control_id.h"
#include "common/widgets/link_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace update {

namespace {

QString ToQ(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

CNewVersionDialog::CNewVersionDialog(const NewVersionOffer& offer, bool autoCheck,
                                     std::function<void(const std::string&)> openAddress, QWidget* parent)
    : QDialog(parent) {
    widgets::SetControlId(this, kNewVersionDialogId);
    setWindowTitle(ToQ(offer.productName));
    // Both links share this handler. It copies the callback and the product address, so it does
    // not depend on `offer` living on, and it does nothing when no callback was given.
    auto openProductPage = [openAddress, url = offer.productUrl] {
        if (openAddress) openAddress(url);
    };
    auto* layout = new QVBoxLayout(this);

    auto* heading = new QLabel(QStringLiteral("A newer version of %1 is available:").arg(ToQ(offer.productName)), this);
    // The product name is shown literally and is never interpreted as rich text.
    heading->setTextFormat(Qt::PlainText);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    widgets::SetControlId(heading, kIdHeading);
    auto* version = widgets::MakeLinkLabel(ToQ(offer.description.version), this, openProductPage);
    widgets::SetControlId(version, kIdRemoteVersion);
    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addWidget(version);
    top->addStretch(1);
    layout->addLayout(top);

    auto* own = new QLabel(QStringLiteral("Your version is %1.").arg(ToQ(offer.ownVersion)), this);
    own->setTextFormat(Qt::PlainText);
    widgets::SetControlId(own, kIdOwnVersion);
    layout->addWidget(own);

    // What is new comes from the network: plain text only.
    auto* description = new QPlainTextEdit(this);
    description->setReadOnly(true);
    // Descriptions end their lines in CR LF (the parser turns each escaped n into that pair), and
    // only the LF is kept for the editor.
    description->setPlainText(ToQ(offer.description.description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    widgets::SetControlId(description, kIdDescription);
    // Stretch factor 1 gives the description all the extra height when the dialog is resized.
    layout->addWidget(description, 1);

    auto* learnMore = widgets::MakeLinkLabel(QStringLiteral("Learn more about the new version"), this, openProductPage);
    widgets::SetControlId(learnMore, kIdLearnMore);
    layout->addWidget(learnMore);

    auto* bottom = new QHBoxLayout;
    autoCheck_ = new QCheckBox(QStringLiteral("Auto check for updates"), this);
    autoCheck_->setChecked(autoCheck);
    widgets::SetControlId(autoCheck_, kIdNewsAutoCheck);
    bottom->addWidget(autoCheck_);
    bottom->addStretch(1);
    auto* download = new QPushButton(QStringLiteral("Download New Version"), this);
    // As the default button, Download is what Enter chooses.
    download->setDefault(true);
    widgets::SetControlId(download, kIdOk);
    connect(download, &QPushButton::clicked, this, &QDialog::accept);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    widgets::SetControlId(cancel, kIdCancel);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(download);
    bottom->addWidget(cancel);
    layout->addLayout(bottom);
    resize(440, 300);
}

bool CNewVersionDialog::AutoCheck() const { return autoCheck_->isChecked(); }

}  // namespace update
