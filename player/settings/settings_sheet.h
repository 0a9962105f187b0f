// The player's "Settings" sheet: "General" (dialog 109), "File Associations"
// (dialog 108) and "History" (dialog 107), in that order, without "Apply".
#pragma once

#include "player/app/player_settings.h"
#include "player/settings/associations.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QTabWidget;
class QTreeWidget;

namespace player {

// The file manager's "Play..." item: whether it is there, and putting it
// there or taking it away.
struct ExtensionSwitch {
    std::function<bool()> isRegistered;
    std::function<void(bool on)> apply;
};

// What the "History" page's clear buttons empty at once.
struct RecentListClearers {
    std::function<void()> clearFiles;
    std::function<void()> clearPlaylists;
    std::function<void()> clearPositions;  // where long files were left
};

class CSettingsPage3 : public QWidget {  // "General"
    Q_OBJECT
public:
    CSettingsPage3(const PlayerSettings& values, const ExtensionSwitch& extension, QWidget* parent = nullptr);
    // Both sizes inside their ranges; otherwise says so and puts the focus there.
    bool Validate();
    void Apply(PlayerSettings& values) const;

private:
    ExtensionSwitch extension_;
    QCheckBox* loadLast_;
    QCheckBox* duplicates_;
    QCheckBox* barsInFullScreen_;
    QCheckBox* autoUpdate_;
    QLineEdit* width_;
    QLineEdit* height_;
    QCheckBox* fileManager_;
    QCheckBox* singleWindow_;
    QCheckBox* hardwareDecoding_;
    QCheckBox* videoMessages_;
};

class CSettingsPage2 : public QWidget {  // "File Associations"
    Q_OBJECT
public:
    CSettingsPage2(const std::vector<FileType>& types, AssociationContext& context, QWidget* parent = nullptr);
    QTreeWidget* List() const { return list_; }
    // Adds a row at the end, ticked; nothing is written yet.
    void AddType(const std::string& extension, const std::string& name, int iconChoice);
    void DeleteSelected();
    // Registers and associates the ticked rows, gives back the others, and
    // returns the rebuilt list in row order.
    std::vector<FileType> Apply();

private:
    void AddRow(const FileType& type, bool ticked);
    void OnAdd();

    AssociationContext& context_;
    QTreeWidget* list_;
    std::vector<FileType> rows_;
};

class CSettingsPage1 : public QWidget {  // "History"
    Q_OBJECT
public:
    CSettingsPage1(const PlayerSettings& values, const RecentListClearers& clearers, QWidget* parent = nullptr);
    void Apply(PlayerSettings& values) const;

private:
    QCheckBox* saveFiles_;
    QSpinBox* maxFiles_;
    QCheckBox* savePlaylists_;
    QSpinBox* maxPlaylists_;
    QCheckBox* resume_;
};

class CSettingsSheet : public QDialog {
    Q_OBJECT
public:
    CSettingsSheet(const PlayerSettings& values, AssociationContext& context, const ExtensionSwitch& extension,
                   const RecentListClearers& clearers, QWidget* parent = nullptr);

    QTabWidget* Tabs() const { return tabs_; }
    CSettingsPage3* General() const { return general_; }
    CSettingsPage2* Associations() const { return associations_; }
    CSettingsPage1* History() const { return history_; }
    // The values after OK: every page applied onto the values that came in.
    void ApplyTo(PlayerSettings& values);

    void accept() override;

private:
    QTabWidget* tabs_;
    CSettingsPage3* general_;
    CSettingsPage2* associations_;
    CSettingsPage1* history_;
    std::vector<FileType> types_;
    bool applied_ = false;
};

// Runs the sheet; on OK `values` holds the changes and true is returned.
bool RunSettingsSheet(PlayerSettings& values, AssociationContext& context, const ExtensionSwitch& extension,
                      const RecentListClearers& clearers, QWidget* parent);

}  // namespace player
