#include "converter/mainwindow/about_box.h"

#include "common/widgets/control_id.h"
#include "converter/mainwindow/app_links.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace converter {

QString EmailUsLink() {
    const QString subject = QStringLiteral("About %1 %2").arg(QString::fromUtf8(kAppName), QString::fromUtf8(kVersionText));
    return QStringLiteral("mailto:%1?subject=%2")
        .arg(QString::fromUtf8(kSupportMail), QString::fromUtf8(QUrl::toPercentEncoding(subject)));
}

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    widgets::SetControlId(this, kAboutDialogId);
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromUtf8(kAppName)));
    auto* layout = new QVBoxLayout(this);
    auto* name = new QLabel(QString::fromUtf8(kAppName), this);
    QFont big = name->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 4 / 3);
    name->setFont(big);
    name->setObjectName(QStringLiteral("appName"));
    layout->addWidget(name);
    auto* version = new QLabel(QStringLiteral("Version %1").arg(QString::fromUtf8(kVersionText)), this);
    version->setObjectName(QStringLiteral("version"));
    layout->addWidget(version);
    layout->addWidget(new QLabel(QStringLiteral("Convert video/audio files to any format for any device."), this));
    auto* web = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(QString::fromUtf8(kWebSiteUrl)), this);
    auto* mail = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(EmailUsLink(), QString::fromUtf8(kSupportMail)), this);
    for (QLabel* link : {web, mail}) {
        link->setOpenExternalLinks(true);
        link->setTextInteractionFlags(Qt::TextBrowserInteraction);
        layout->addWidget(link);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace converter
