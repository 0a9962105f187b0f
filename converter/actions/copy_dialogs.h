// The windows of "Copy to Folder...": the question about an existing file, the
// progress of the copy (which runs on its own thread and can be cancelled), and
// the list of files that could not be copied.
#pragma once

#include "converter/actions/copy_files.h"

#include <QDialog>

class QCheckBox;
class QWidget;

namespace actions {

class CopyConflictDialog : public QDialog {
    Q_OBJECT
public:
    CopyConflictDialog(const std::string& source, const std::string& existing, QWidget* parent = nullptr);
    ConflictReply Reply() const;
    // Presses the button of a choice (as a person would).
    void Choose(ConflictChoice choice);

    static ConflictReply Ask(QWidget* parent, const std::string& source, const std::string& existing);

private:
    ConflictChoice choice_ = ConflictChoice::Cancel;
    QCheckBox* forAll_ = nullptr;
};

// Copies with a progress dialog that can be cancelled; the window stays
// responsive while the files are copied on a worker thread.
CopyReport CopyWithProgress(QWidget* parent, const std::vector<std::string>& files, const std::string& destination);

// "Some files could not be copied:" with each file and why; nothing when all went well.
void ShowCopyFailures(QWidget* parent, const CopyReport& report);

}  // namespace actions
