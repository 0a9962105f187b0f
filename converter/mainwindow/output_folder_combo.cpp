/*
 * An editable output-folder field whose drop-down lists recent folders taken from a bound
 * callback, plus a last entry that clears them. The list is refilled from that callback on binding
 * and each time the popup opens; choosing the clear entry calls the clear callback, refills, puts
 * back the text typed before the popup and emits recentFoldersCleared. A file-system completer for
 * folder names is made lazily on the edit field's first focus or key press. URL drops on the combo
 * or, through the event filter, on its edit field set the text to the first local folder among
 * them.
 */
#include "converter/mainwindow/output_folder_combo.h"

#include "common/widgets/control_id.h"
#include "converter/mainwindow/main_ids.h"

#include <QCompleter>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

namespace converter {

namespace {
// Marks the clear entry by data rather than text, so a folder listed with the same text is never
// taken for it.
constexpr int kClearEntryRole = Qt::UserRole + 1;
}

OutputFolderCombo::OutputFolderCombo(QWidget* parent) : QComboBox(parent) {
    widgets::SetControlId(this, kIdOutputFolder);
    setEditable(true);
    // Typed text is never added as an item; the list comes only from entries_.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxVisibleItems(21);
    setAcceptDrops(true);
    lineEdit()->setAcceptDrops(true);
    lineEdit()->installEventFilter(this);
    // QComboBox brings a completer over its own items; folders replace it
    // once the field is first used.
    setCompleter(nullptr);

    // activated comes only from a user's choice, so index changes made by Rebuild or SetFolder
    // never trigger clearing.
    connect(this, &QComboBox::activated, this, &OutputFolderCombo::OnActivated);
}

void OutputFolderCombo::EnsureFolderCompletion() {
    if (completer()) return;
    auto* folders = new QFileSystemModel(this);
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    // An empty root path makes the model list from the top of the file system, drives included.
    folders->setRootPath(QString());
    auto* completer = new QCompleter(folders, this);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    setCompleter(completer);
}

void OutputFolderCombo::BindRecentFolders(std::function<std::vector<std::string>()> entries,
                                          std::function<void()> clear) {
    entries_ = std::move(entries);
    clear_ = std::move(clear);
    Rebuild();
}

void OutputFolderCombo::Rebuild() {
    const QString text = currentText();
    // Blocks the combo's signals while clearing and refilling, so listeners see no passing index
    // or text changes.
    const QSignalBlocker quiet(this);
    clear();
    const std::vector<std::string> folders = entries_ ? entries_() : std::vector<std::string>{};
    QFileIconProvider icons;
    for (const std::string& folder : folders) {
        const QString path = QString::fromStdString(folder);
        const QFileInfo info(path);
        // Entries that are not existing folders are still listed, only without an icon.
        addItem(info.isDir() ? icons.icon(info) : QIcon(), path);
    }
    if (!folders.empty()) {
        addItem(QString::fromUtf8(kClearRecentFoldersText));
        setItemData(count() - 1, true, kClearEntryRole);
    }
    // No item is selected and the earlier text is put back, so a rebuild never changes what the
    // field shows.
    setCurrentIndex(-1);
    setEditText(text);
}

bool OutputFolderCombo::IsClearEntry(int index) const {
    return itemData(index, kClearEntryRole).toBool();
}

void OutputFolderCombo::SetFolder(const QString& folder) {
    for (int i = 0; i < count(); ++i) {
        // Matches exact, case-sensitive text only; the clear entry is skipped even if a folder has
        // its text.
        if (!IsClearEntry(i) && itemText(i) == folder) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
    setEditText(folder);
}

void OutputFolderCombo::showPopup() {
    // Remembered because choosing the clear entry replaces the edit text with the entry's own
    // text.
    textBeforePopup_ = currentText();
    Rebuild();
    QComboBox::showPopup();
}

void OutputFolderCombo::OnActivated(int index) {
    if (!IsClearEntry(index)) return;
    if (clear_) clear_();
    // The list goes; the folder being typed stays.
    const QString keep = textBeforePopup_;
    Rebuild();
    setEditText(keep);
    emit recentFoldersCleared();
}

// Non-local URLs and files are skipped; the first folder is cleaned, e.g. "C:/out/../clips/" gives
// "C:/clips"; "" when none.
QString OutputFolderCombo::FirstDroppedFolder(const QMimeData* mime) {
    if (!mime || !mime->hasUrls()) return {};
    for (const QUrl& url : mime->urls()) {
        if (!url.isLocalFile()) continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isDir()) return QDir::cleanPath(path);
    }
    return {};
}

void OutputFolderCombo::dragEnterEvent(QDragEnterEvent* event) {
    // Any URL drag is accepted, even without folders; the drop then ignores those.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QComboBox::dragEnterEvent(event);
}

void OutputFolderCombo::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls()) {
        QComboBox::dropEvent(event);
        return;
    }
    const QString folder = FirstDroppedFolder(event->mimeData());
    if (!folder.isEmpty()) SetFolder(folder);
    // Accepted even when no folder was found, so the URLs are not inserted as text.
    event->acceptProposedAction();
}

bool OutputFolderCombo::eventFilter(QObject* watched, QEvent* event) {
    // Dropped files land on the edit field: take them here, not as text.
    if (watched == lineEdit()) {
        // Builds the completer on first use; later calls return at once.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress) EnsureFolderCompletion();
        if (event->type() == QEvent::DragEnter) {
            auto* drag = static_cast<QDragEnterEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                // Returning true keeps the edit field from handling the drag itself and inserting
                // text.
                return true;
            }
        } else if (event->type() == QEvent::DragMove) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* drop = static_cast<QDropEvent*>(event);
            if (drop->mimeData()->hasUrls()) {
                dropEvent(drop);
                return true;
            }
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace converter
