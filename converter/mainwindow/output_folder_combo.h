// The output folder combo box (control 1010): an edit field with the recent
// output folders below it, each with its folder icon, and a last entry that
// clears them. The list is rebuilt each time it drops down; folder names are
// completed while typing; a folder dropped on it becomes its text.
#pragma once

#include <QComboBox>

#include <functional>
#include <string>
#include <vector>

namespace converter {

inline constexpr char kClearRecentFoldersText[] = "Clear Recent Folder List";

class OutputFolderCombo : public QComboBox {
    Q_OBJECT
public:
    explicit OutputFolderCombo(QWidget* parent = nullptr);

    // Where the recent folders come from, most recent first, and how to forget them.
    void BindRecentFolders(std::function<std::vector<std::string>()> entries, std::function<void()> clear);

    // Refills the list from the recent folders (and the clear entry when there are any).
    void Rebuild();
    // Selects the folder when it is listed; otherwise it becomes the edit text.
    void SetFolder(const QString& folder);
    QString Folder() const { return currentText(); }
    bool IsClearEntry(int index) const;

    void showPopup() override;
    // Completion of folder names (made when the field is first used).
    void EnsureFolderCompletion();

signals:
    void recentFoldersCleared();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void OnActivated(int index);
    static QString FirstDroppedFolder(const QMimeData* mime);

    std::function<std::vector<std::string>()> entries_;
    std::function<void()> clear_;
    QString textBeforePopup_;
};

}  // namespace converter
