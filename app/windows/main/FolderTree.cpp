#include "FolderTree.h"

#include <QDir>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

namespace {

// A name is never laid out wider than the tree: the view shortens it in the
// middle, and only the depth of a branch makes the column wider than the tree.
class FolderNameDelegate : public QStyledItemDelegate {
public:
    explicit FolderNameDelegate(QTreeView& tree) : QStyledItemDelegate(&tree), tree_(tree) {}

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::min(size.width(), tree_.viewport()->width()));
        return size;
    }

private:
    QTreeView& tree_;
};

} // namespace

FolderModel::FolderModel(QObject* parent) : QFileSystemModel(parent) {}

QVariant FolderModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::ToolTipRole && index.isValid())
        return QDir::toNativeSeparators(filePath(index));
    return QFileSystemModel::data(index, role);
}

void ShowFolderNamesElided(QTreeView& tree)
{
    tree.setTextElideMode(Qt::ElideMiddle);
    tree.setItemDelegate(new FolderNameDelegate(tree));
    tree.header()->setStretchLastSection(false);
    tree.header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void KeepFolderInView(QTreeView& tree, const QModelIndex& folder, int verticalHint)
{
    if (!folder.isValid())
        return;
    tree.scrollTo(folder, QAbstractItemView::ScrollHint(verticalHint));
    // The view scrolls to the column only; the name sits further in, by its depth.
    const QRect name = tree.visualRect(folder);
    const int width = tree.viewport()->width();
    QScrollBar& across = *tree.horizontalScrollBar();
    if (name.left() >= 0 && name.right() < width)
        return;
    const int shift = name.width() < width ? name.right() - width + 1 : name.left();
    across.setValue(across.value() + shift);
}
