/*
 * Builds the About dialog from an AboutInfo, together with the mailto link it offers. The labels
 * are stacked top to bottom: the enlarged bold name, the version, the description, then the web
 * site and the mail address. Both links open through the system's handler, and an OK button
 * accepts the dialog.
 */
#include "common/widgets/about_box.h"

#include "common/widgets/control_id.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace widgets {

QString EmailUsLink(const QString& supportMail, const QString& appName, const QString& version) {
    const QString subject = QStringLiteral("About %1 %2").arg(appName, version);
    // The subject is percent-encoded so that spaces survive in the query: "About App 3.0" becomes
    // "About%20App%203.0".
    return QStringLiteral("mailto:%1?subject=%2").arg(supportMail, QString::fromUtf8(QUrl::toPercentEncoding(subject)));
}

AboutBox::AboutBox(const AboutInfo& info, QWidget* parent) : QDialog(parent) {
    // The dialog carries its resource number, which ControlIdOf reads back.
    SetControlId(this, info.dialogId);
    setWindowTitle(QStringLiteral("About %1").arg(info.appName));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(info.appName, this);
    QFont big = name->font();
    big.setBold(true);
    // One third larger than the label's default size.
    big.setPointSizeF(big.pointSizeF() * 4 / 3);
    name->setFont(big);
    name->setObjectName(QStringLiteral("appName"));
    layout->addWidget(name);
    auto* version = new QLabel(QStringLiteral("Version %1").arg(info.version), this);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version);
    layout->addWidget(new QLabel(info.description, this));
    // The escaped address is both the target and the shown text.
    auto* web = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(info.webSite.toHtmlEscaped()), this);
    // The target is the full mailto with its subject, escaped because it sits inside an attribute;
    // the shown text is only the mail address.
    auto* mail = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                .arg(EmailUsLink(info.supportMail, info.appName, info.version).toHtmlEscaped(),
                                     info.supportMail.toHtmlEscaped()),
                            this);
    for (QLabel* link : {web, mail}) {
        // Qt opens the target itself instead of leaving it to a linkActivated handler.
        link->setOpenExternalLinks(true);
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        layout->addWidget(link);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace widgets
