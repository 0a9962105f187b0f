/*
 * Builds the playlist's media dialogs: a modal file dialog for several existing files with the
 * media filters, and the folder picker, which returns a folder, a file pattern and the subfolder
 * choice. The chosen filter index is written back through the caller's pointer only when the
 * dialog is accepted; a cancel leaves it as it was.
 */
#include "player/views/media_file_dialogs.h"

#include "common/folderpicker/folder_picker_dialog.h"
#include "common/widgets/file_dialog_filters.h"

#include <QFileDialog>

namespace player {

void SetUpMediaFileDialog(QFileDialog& dialog, const QString& title, int32_t filterIndex) {
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    widgets::SetNameFilters(dialog, kMediaFileFilter, filterIndex);
}

QStringList ChooseMediaFiles(QWidget* parent, const QString& title, int32_t* filterIndex) {
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("mediaFileDialog"));
    // Without a pointer the dialog starts on the first filter, and nothing is stored back.
    SetUpMediaFileDialog(dialog, title, filterIndex ? *filterIndex : 0);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    if (filterIndex)
        *filterIndex = widgets::SelectedFilterIndex(dialog);
    return dialog.selectedFiles();
}

std::optional<FolderChoice> ChooseMediaFolder(QWidget* parent, const QString& caption, const QString& prompt,
                                              const std::string& lastFolder, bool scanSubfolders) {
    folderpicker::FolderPickerDialog picker(parent);
    picker.SetCaption(caption.toStdString());
    picker.SetPrompt(prompt.toStdString());
    picker.SetInitialFolder(lastFolder);
    picker.SetFilterChoicesText(kMediaFolderChoices);
    picker.SetScanSubfolders(scanSubfolders);
    // A tree item without a folder of its own gives nothing to add.
    if (picker.Run() != folderpicker::kIdOk || picker.Folder().empty())
        return std::nullopt;
    // The folder, pattern text and subfolder flag are returned as the user left them in the
    // picker.
    return FolderChoice{picker.Folder(), picker.FilterText(), picker.ScanSubfolders()};
}

}  // namespace player
