// The "Settings" sheet with its one page "General" (dialog 107).
#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace shellext {
class ShellExtensionRegistrar;
}

namespace converter {

using shellext::ShellExtensionRegistrar;

constexpr int kSettingsPageId = 107;
constexpr int kIdDefaultFilter = 1018;
constexpr int kIdCheckForUpdates = 1057;
constexpr int kIdAlwaysOverwrite = 1101;
constexpr int kIdAlwaysRename = 2219;
constexpr int kIdExplorerMenu = 1050;
constexpr int kIdSimultaneous = 1103;
constexpr int kIdKeepMetadata = 1110;
constexpr int kIdKeepAllTracks = 1111;
constexpr int kIdRemovePrivateTags = 1112;

// The values the page shows and changes.
struct GeneralSettings {
    std::string defaultFilter;
    bool checkForUpdates = true;
    int32_t overwriteMode = 0;  // 0 ask, 2 always overwrite, 4 always rename
    int32_t simultaneousConversions = 0;  // 0 Auto, else 1 to the number of cores
    // What of the source a conversion keeps.
    bool keepMetadata = true;
    bool keepAllTracks = true;
    bool removePrivateTags = false;
};

class CSettingsPage1 : public QWidget {
    Q_OBJECT
public:
    CSettingsPage1(const GeneralSettings& values, ShellExtensionRegistrar& registrar, QWidget* parent = nullptr);

    // The page's OK step: the new values, and the extension registered or
    // unregistered after the check box (every time).
    GeneralSettings Apply(const GeneralSettings& before);

private:
    ShellExtensionRegistrar& registrar_;
    QLineEdit* filter_;
    QCheckBox* updates_;
    QCheckBox* overwrite_;
    QCheckBox* rename_;
    QCheckBox* explorer_;
    QComboBox* simultaneous_;
    QCheckBox* keepMetadata_;
    QCheckBox* keepAllTracks_;
    QCheckBox* removePrivateTags_;
};

class CSettingsSheet : public QDialog {
    Q_OBJECT
public:
    CSettingsSheet(const GeneralSettings& values, ShellExtensionRegistrar& registrar, QWidget* parent = nullptr);
    CSettingsPage1* Page() const { return page_; }
    // After OK: the page's values; after Cancel: what came in.
    const GeneralSettings& Result() const { return result_; }

    void accept() override;

private:
    CSettingsPage1* page_;
    GeneralSettings result_;
};

// Runs the sheet modally; true and `values` changed when OK was pressed.
bool RunSettingsSheet(GeneralSettings& values, ShellExtensionRegistrar& registrar, QWidget* parent);

}  // namespace converter
