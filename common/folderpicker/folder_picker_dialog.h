// The "Select a Folder" dialog: a folder tree, a filter combo and "Scan
// subfolders". The caller sets the inputs, runs it, and on OK reads the folder,
// the filter text and the scan flag (and adds the filter to its recent list).
#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/folderpicker/folder_picker_ids.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTreeView;

namespace folderpicker {

class FolderTreeModel;
class FolderTreeView;

class FolderPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit FolderPickerDialog(QWidget* parent = nullptr);
    ~FolderPickerDialog() override;

    // Inputs, read each time the dialog opens.
    void SetCaption(const std::string& caption);  // replaces "Select a Folder" when not empty
    void SetPrompt(const std::string& prompt);
    void SetInitialFolder(const std::string& folder);
    // Combo entries in order, up to the first empty one; the first is selected.
    void SetFilterChoices(const std::vector<std::string>& choices);
    void SetFilterChoicesText(const std::string& choicesText);  // the same, "|"-separated
    void SetScanSubfolders(bool scan);

    // Runs the dialog modally; returns kIdOk or kIdCancel.
    int Run();

    // Outputs, valid after OK.
    const std::string& Folder() const { return folder_; }          // empty when nothing was selected
    const std::string& FilterText() const { return filterText_; }  // "*" when the combo was empty
    bool ScanSubfolders() const { return scanSubfolders_; }

    // The control with the given number, or null.
    QWidget* Control(int id) const;

    // The folder of the tree's selected item, or empty.
    std::string SelectedFolder() const;
    // Selects a folder in the tree, expanding the levels above it; false (and the
    // selection unchanged) when some part of the path cannot be found.
    bool SelectFolder(const std::string& folder);
    // Whether the initial folder is still being looked up.
    bool IsSelectingInitialFolder() const { return lookup_.joinable(); }

    // Tree context menu "Open" hands the folder here (default: the desktop's file manager).
    void SetFolderOpener(std::function<void(const std::string&)> opener);
    // Shows the tree's context menu for the selected folder at a global position.
    void ShowFolderMenu(const QPoint& globalPos);

    void accept() override;

signals:
    // The initial folder lookup has ended; `selected` tells whether it is now selected.
    void InitialFolderSelected(bool selected);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Open();
    void StartInitialSelection();
    void FinishInitialSelection(const QString& folder);
    void OnFolderListed(const QString& path);
    void KeepFollowedInView();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void LayOut();
    QSize DluToPixels(int x, int y) const;

    FolderTreeModel* model_;
    QLabel* prompt_;
    FolderTreeView* tree_;
    QLabel* filterLabel_;
    QComboBox* filterCombo_;
    QPushButton* browseButton_;
    QCheckBox* scanCheck_;
    QPushButton* okButton_;
    QPushButton* cancelButton_;

    std::string caption_;
    std::string promptText_;
    std::string initialFolder_;
    std::vector<std::string> choices_;
    bool initialScan_ = false;
    std::function<void(const std::string&)> opener_;

    std::thread lookup_;
    // Rows keep arriving and getting sorted above the initial selection while the
    // folders around it are listed: it is kept in view until the person takes over.
    QString followed_;
    bool followPending_ = false;

    std::string folder_;
    std::string filterText_;
    bool scanSubfolders_ = false;
};

}  // namespace folderpicker
