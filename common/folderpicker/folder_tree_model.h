// The picker's folder tree: folders of the file system only, listed on the
// model's own background thread, with a folder's expand button dropped once
// its listing found no subfolders.
#pragma once

#include <QIdentityProxyModel>
#include <QSet>
#include <QString>

class QFileSystemModel;

namespace folderpicker {

class FolderTreeModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit FolderTreeModel(QObject* parent = nullptr);

    // The item of a folder path (creating the items on the way), or an invalid
    // index when some part of the path does not exist.
    QModelIndex IndexForPath(const QString& path) const;
    QString PathOf(const QModelIndex& index) const;
    bool IsListed(const QString& path) const { return listed_.contains(path); }

    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;

signals:
    // A folder's listing is complete (its children are in the model).
    void FolderListed(const QString& path);

private:
    void OnDirectoryLoaded(const QString& path);

    QFileSystemModel* files_;
    QSet<QString> listed_;
};

}  // namespace folderpicker
