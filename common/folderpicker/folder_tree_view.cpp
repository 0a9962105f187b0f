/*
 * Turns context-menu requests into FolderMenuRequested: a right click first makes the row under
 * the pointer current, and a keyboard request points at the current row's centre.
 */
#include "common/folderpicker/folder_tree_view.h"

#include <QContextMenuEvent>

namespace folderpicker {

void FolderTreeView::contextMenuEvent(QContextMenuEvent* event) {
    QPoint globalPos = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex under = indexAt(event->pos());
        if (under.isValid())
            setCurrentIndex(under);
    } else if (currentIndex().isValid()) {
        globalPos = viewport()->mapToGlobal(visualRect(currentIndex()).center());
    }
    event->accept();
    emit FolderMenuRequested(globalPos);
}

}  // namespace folderpicker
