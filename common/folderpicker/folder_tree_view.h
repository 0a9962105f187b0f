// The folder tree's view: a right click selects the folder under the pointer
// before its menu opens; the menu key opens it for the selected folder.
#pragma once

#include <QTreeView>

namespace folderpicker {

class FolderTreeView : public QTreeView {
    Q_OBJECT
public:
    using QTreeView::QTreeView;

signals:
    void FolderMenuRequested(const QPoint& globalPos);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
};

}  // namespace folderpicker
