// The programs' About box: name, "Version %s", a line about the program, and
// the web site and support mail as links.
#pragma once

#include <QDialog>
#include <QString>

namespace widgets {

struct AboutInfo {
    int dialogId = 0;
    QString appName;
    QString version;
    QString description;
    QString webSite;
    QString supportMail;
};

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(const AboutInfo& info, QWidget* parent = nullptr);
};

// "mailto:%s?subject=%s" with the subject "About %s %s" (name, version).
QString EmailUsLink(const QString& supportMail, const QString& appName, const QString& version);

}  // namespace widgets
