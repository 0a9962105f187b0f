/*
 * Fills the shared About box with the converter's name, version, description, web site and support
 * mail, and builds the "Email Us" link from those same constants.
 */
#include "converter/mainwindow/about_box.h"

#include "converter/mainwindow/app_links.h"

namespace converter {
namespace {

widgets::AboutInfo ConverterAbout() {
    // The values must follow the field order of widgets::AboutInfo, since they are given by
    // position.
    return {kAboutDialogId,
            QString::fromUtf8(kAppName),
            QString::fromUtf8(kVersionText),
            QStringLiteral("Convert video/audio files to any format for any device."),
            QString::fromUtf8(kWebSiteUrl),
            QString::fromUtf8(kSupportMail)};
}

}  // namespace

QString EmailUsLink() {
    return widgets::EmailUsLink(QString::fromUtf8(kSupportMail), QString::fromUtf8(kAppName),
                                QString::fromUtf8(kVersionText));
}

AboutBox::AboutBox(QWidget* parent) : widgets::AboutBox(ConverterAbout(), parent) {}

}  // namespace converter
