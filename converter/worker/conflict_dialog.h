// Dialog 501 "Rename or Overwrite?": asked when an output file already exists.
#pragma once

#include "convert_host.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace converter {

constexpr int kDialogRenameOrOverwrite = 501;
constexpr int kIdcWarningIcon = 1002;
constexpr int kIdcExistsHeading = 1052;
constexpr int kIdcExistingName = 1025;
constexpr int kIdcNewName = 1029;
constexpr int kIdcRename = 1109;
constexpr int kIdcAlwaysRename = 1108;
constexpr int kIdcOverwrite = 1081;
constexpr int kIdcAlwaysOverwrite = 1082;
constexpr int kIdCancel = 2;

class ConflictDialog : public QDialog {
    Q_OBJECT
public:
    // `suggestedName` is the title offered in the edit field (a free name in the
    // existing file's folder); its added counter part is selected.
    ConflictDialog(const std::string& existingPath, const std::string& suggestedName, QWidget* parent = nullptr);

    // The worker always shows "Always overwrite".
    void SetAlwaysOverwriteVisible(bool visible);
    // When the existing file must not be replaced (it is the source), both
    // overwrite buttons are disabled.
    void SetOverwriteAllowed(bool allowed);

    ConflictAnswer answer() const { return answer_; }
    std::string name() const;

    // The control with this resource number, or null.
    QWidget* Control(int id) const;

    // Runs the dialog modally; `name` goes in as the suggestion and comes out edited.
    static ConflictAnswer Ask(QWidget* parent, const std::string& existingPath, std::string& name,
                              bool overwriteAllowed);

private:
    void Finish(ConflictAnswer answer);
    void UpdateButtons();

    QLineEdit* edit_ = nullptr;
    QPushButton* rename_ = nullptr;
    QPushButton* alwaysRename_ = nullptr;
    QPushButton* overwrite_ = nullptr;
    QPushButton* alwaysOverwrite_ = nullptr;
    bool overwriteAllowed_ = true;
    ConflictAnswer answer_ = ConflictAnswer::Cancel;
};

}  // namespace converter
