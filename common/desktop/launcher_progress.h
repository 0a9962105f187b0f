// A program's progress on its taskbar or dock entry: the
// com.canonical.Unity.LauncherEntry "Update" signal on the session bus, which
// KDE's and other task managers read. Without a session bus it does nothing.
#pragma once

#include <QString>

namespace desktop {

class LauncherProgress {
public:
    // `desktopId` names the program's desktop entry ("org.vantrel.Corvina.desktop").
    explicit LauncherProgress(const QString& desktopId);

    // Shows `fraction` (0 to 1) on the entry; repeats of the same whole percent
    // are not sent again.
    void Show(double fraction);
    // Takes the progress off the entry (once after a Show).
    void Clear();

    const QString& AppUri() const { return appUri_; }
    const QString& ObjectPath() const { return objectPath_; }

private:
    bool Send(double fraction, bool visible);

    QString appUri_;
    QString objectPath_;
    int shownPercent_ = -1;
};

}  // namespace desktop
