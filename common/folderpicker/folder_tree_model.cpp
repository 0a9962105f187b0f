/*
 * Wraps a QFileSystemModel that shows only folders and drives, sorted by name, and records each
 * folder whose listing the source reports complete, announcing it again under its cleaned path.
 * Indexes and paths convert through the source model. Once a folder is recorded as listed, its
 * expand button follows its real row count.
 */
#include "common/folderpicker/folder_tree_model.h"

#include <QDir>
#include <QFileSystemModel>

namespace folderpicker {

FolderTreeModel::FolderTreeModel(QObject* parent) : QIdentityProxyModel(parent), files_(new QFileSystemModel(this)) {
    files_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    files_->setReadOnly(true);
    files_->setRootPath(QDir::rootPath());
    files_->sort(0, Qt::AscendingOrder);
    connect(files_, &QFileSystemModel::directoryLoaded, this, &FolderTreeModel::OnDirectoryLoaded);
    setSourceModel(files_);
}

QModelIndex FolderTreeModel::IndexForPath(const QString& path) const {
    if (path.isEmpty())
        return {};
    return mapFromSource(files_->index(QDir::cleanPath(path)));
}

QString FolderTreeModel::PathOf(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    return files_->filePath(mapToSource(index));
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() == 0) {
        const QModelIndex source = mapToSource(parent);
        // Only a listed folder's row count is final, so unlisted folders keep the base answer.
        if (listed_.contains(files_->filePath(source)))
            return files_->rowCount(source) > 0;
    }
    return QIdentityProxyModel::hasChildren(parent);
}

void FolderTreeModel::OnDirectoryLoaded(const QString& path) {
    // Cleaned so that later lookups by cleaned path find it.
    listed_.insert(QDir::cleanPath(path));
    emit FolderListed(QDir::cleanPath(path));
}

}  // namespace folderpicker
