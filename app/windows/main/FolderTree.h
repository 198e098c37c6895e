#pragma once

#include <QFileSystemModel>

class QTreeView;

// The folders of the file system for the source screen's tree; a folder's
// tooltip is its full path.
class FolderModel : public QFileSystemModel {
    Q_OBJECT

public:
    explicit FolderModel(QObject* parent);

    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
};

// Long folder names shortened in the middle to the tree's width; a branch deeper
// than the tree is wide scrolls sideways.
void ShowFolderNamesElided(QTreeView& tree);

// Scrolls the tree both ways so the folder's name is in view.
void KeepFolderInView(QTreeView& tree, const QModelIndex& folder,
                      int verticalHint /* QAbstractItemView::ScrollHint */);
