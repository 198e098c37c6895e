#include "SourceScreen.h"

#include "AppState.h"
#include "FileNameCodec.h"
#include "ElidedText.h"
#include "FolderListing.h"
#include "FolderTree.h"
#include "GridPaging.h"
#include "HandlerEdge.h"
#include "PictureCells.h"
#include "PictureWidget.h"
#include "StartFolder.h"
#include "ThumbnailLoader.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QWheelEvent>

namespace {

// Places of the cells, row by row (left, top within the panel).
constexpr std::array<QPoint, 9> ThumbnailPlaces{{
    {165, 16}, {288, 16}, {413, 16},
    {164, 135}, {289, 135}, {414, 135},
    {165, 263}, {289, 263}, {414, 263},
}};
constexpr std::array<int, 3> FrameLefts{162, 285, 410};
constexpr std::array<int, 3> FrameTops{8, 128, 256};
constexpr std::array<int, 3> LabelLefts{163, 288, 413};
constexpr std::array<int, 3> LabelTops{113, 237, 361};
constexpr QSize ThumbnailSize(101, 78);
constexpr std::chrono::milliseconds FollowOpenedFolder(2000);

} // namespace

SourceScreen::SourceScreen(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state)
{
    setObjectName(QStringLiteral("PanelSrcImg"));

    folders_ = new FolderModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setOption(QFileSystemModel::DontWatchForChanges);
    folders_->setRootPath(QDir::rootPath());
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    ShellTreeView1->setGeometry(6, 28, 151, 319);
    ShellTreeView1->setModel(folders_);
    ShellTreeView1->setRootIndex(folders_->index(QDir::rootPath()));
    ShellTreeView1->setIndentation(19);
    ShellTreeView1->setHeaderHidden(true);
    for (int column = 1; column < folders_->columnCount(); ++column)
        ShellTreeView1->hideColumn(column);
    ShowFolderNamesElided(*ShellTreeView1);
    ShellTreeView1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ShellTreeView1, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        const QModelIndex index = ShellTreeView1->indexAt(at);
        if (index.isValid())
            ShellTreeView1->setCurrentIndex(index);
    });
    // The model reads and sorts folders in the background, so an opened
    // folder's row moves as rows come in: follow it for a while, until the
    // user takes over.
    const auto scrollSoon = [this] { QTimer::singleShot(0, this, [this] { scrollToPending(); }); };
    connect(folders_, &QFileSystemModel::rowsInserted, this, scrollSoon);
    connect(folders_, &QFileSystemModel::layoutChanged, this, scrollSoon);
    const auto userTakesOver = [this] { scrollPending_.clear(); };
    connect(ShellTreeView1, &QAbstractItemView::pressed, this, userTakesOver);
    connect(ShellTreeView1->verticalScrollBar(), &QScrollBar::actionTriggered, this, userTakesOver);
    connect(ShellTreeView1->horizontalScrollBar(), &QScrollBar::actionTriggered, this, userTakesOver);
    connect(ShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { RunHandler([this] { ShellTreeView1Change(); }); });

    for (int k = 0; k < CellCount; ++k) {
        const int row = k / 3, column = k % 3;
        ImgSrcBg[k] = new PictureWidget(this, QStringLiteral("ImgSrcBg%1").arg(k + 1));
        ImgSrcBg[k]->place(FrameLefts[column], FrameTops[row], 107, 101);
        ImgSrc[k] = new PictureWidget(this, QStringLiteral("ImgSrc%1").arg(k + 1), true);
        ImgSrc[k]->place(ThumbnailPlaces[k].x(), ThumbnailPlaces[k].y(),
                         ThumbnailSize.width(), ThumbnailSize.height());
        LabelSrc[k] = new QLabel(this);
        LabelSrc[k]->setObjectName(QStringLiteral("LabelSrc%1").arg(k + 1));
        LabelSrc[k]->setGeometry(LabelLefts[column], LabelTops[row], 100, 13);
        LabelSrc[k]->setAlignment(Qt::AlignCenter);
        QFont small = LabelSrc[k]->font();
        small.setPixelSize(11);
        LabelSrc[k]->setFont(small);
        connect(ImgSrc[k], &PictureWidget::pressed, this, [this, k] { state_.ClickedSrcCell = k + 1; });
        connect(ImgSrc[k], &PictureWidget::doubleClicked, this, &SourceScreen::photoChosen);
        showCell(k, false);
    }

    thumbnails_ = new ThumbnailLoader(this);
    connect(thumbnails_, &ThumbnailLoader::loaded, this, [this](int index, const LoadedPicture& picture) {
        ShowPictureInCell(picture, *ImgSrc[index]);
        ImgSrc[index]->unsetCursor();
    });
    connect(thumbnails_, &ThumbnailLoader::finished, this,
            [this](const QStringList& errors) { ReportUnreadPictures(unreadTold_.fresh(errors)); });

    ImgUpSrc = new PictureWidget(this, QStringLiteral("ImgUpSrc"));
    ImgUpSrc->place(534, 104, 28, 28);
    ImgDownSrc = new PictureWidget(this, QStringLiteral("ImgDownSrc"));
    ImgDownSrc->place(533, 234, 29, 27);
    for (PictureWidget* button : {ImgUpSrc, ImgDownSrc}) {
        button->setCursor(Qt::PointingHandCursor);
        button->hide();
    }
    const auto folderButton = [this](const QString& text, QRect place, auto folder) {
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setGeometry(place);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QToolButton::clicked, this, [this, folder] { openFolder(folder()); });
        return button;
    };
    BtHome = folderButton(QStringLiteral("主目录"), {6, 4, 72, 22}, [] { return QDir::homePath(); });
    BtPictures = folderButton(QStringLiteral("图片"), {84, 4, 72, 22}, [] {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
    });

    connect(ImgUpSrc, &PictureWidget::clicked, this, [this] { RunHandler([this] { ImgUpSrcClick(); }); });
    connect(ImgDownSrc, &PictureWidget::clicked, this, [this] { RunHandler([this] { ImgDownSrcClick(); }); });
}

void SourceScreen::setPictures(const QImage& up, const QImage& down, const QImage& frame)
{
    ImgUpSrc->setPicture(up);
    ImgDownSrc->setPicture(down);
    for (PictureWidget* cellFrame : ImgSrcBg)
        cellFrame->setPicture(frame);
}

void SourceScreen::revealFolder(const QString& folder)
{
    const QModelIndex index = folders_->index(folder);
    if (!index.isValid())
        return;
    ShellTreeView1->expand(index);
    KeepFolderInView(*ShellTreeView1, index, QAbstractItemView::PositionAtTop);
}

void SourceScreen::openFolder(const QString& folder)
{
    const QModelIndex index = folders_->index(folder);
    if (!index.isValid())
        return;
    ShellTreeView1->setCurrentIndex(index);
    scrollPending_ = folder;
    scrollToPending();
    QTimer::singleShot(FollowOpenedFolder, this, [this, folder] {
        if (scrollPending_ == folder)
            scrollPending_.clear();
    });
}

void SourceScreen::scrollToPending()
{
    if (scrollPending_.isEmpty())
        return;
    KeepFolderInView(*ShellTreeView1, folders_->index(scrollPending_),
                     QAbstractItemView::PositionAtCenter);
}

void SourceScreen::ShellTreeView1Change()
{
    // Every folder of the file system has a full path here: list whatever is chosen.
    const QString folder = folders_->filePath(ShellTreeView1->currentIndex());
    if (folder.isEmpty())
        return;
    RememberFolder(folder);
    ListFolder(folder);
}

void SourceScreen::ListFolder(const QString& folder)
{
    state_.CurrentFolder = folder;
    state_.FolderFiles = ListPictureFiles(folder);
    state_.SrcPage = 1;
    ShowSrcPage();
}

bool SourceScreen::thumbnailsLoading() const
{
    return thumbnails_->busy();
}

// The cells fill as their pictures arrive; until then each shows the hourglass.
void SourceScreen::ShowSrcPage()
{
    ImgUpSrc->setVisible(SourcePaging.hasPageBefore(state_.SrcPage));
    ImgDownSrc->setVisible(SourcePaging.hasPageAfter(state_.SrcPage, state_.FolderFileCount()));

    QStringList paths;
    for (int k = 0; k < CellCount; ++k) {
        const int i = SourcePaging.itemAt(state_.SrcPage, k + 1);
        const bool used = i <= state_.FolderFileCount();
        showCell(k, used);
        ImgSrc[k]->control().picture = QImage();
        ImgSrc[k]->refresh();
        if (!used)
            continue;
        const QString& name = state_.FolderFiles[i - 1];
        paths << QDir(state_.CurrentFolder).filePath(name);
        ShowElidedText(*LabelSrc[k], ShownFileName(name));
        ImgSrc[k]->setCursor(Qt::WaitCursor);
    }
    thumbnails_->load(paths, ThumbnailSize, ImgSrc[0]->control().ratio);
}

void SourceScreen::showCell(int cell, bool visible)
{
    ImgSrcBg[cell]->setVisible(visible);
    ImgSrc[cell]->setVisible(visible);
    LabelSrc[cell]->setVisible(visible);
}

// The wheel over the thumbnails turns the pages; over the tree it scrolls the tree.
void SourceScreen::wheelEvent(QWheelEvent* event)
{
    // A tree scrolled to its end passes the wheel on: that is no page turn.
    if (ShellTreeView1->geometry().contains(event->position().toPoint())) {
        event->accept();
        return;
    }
    const int notches = wheel_.notches(*event);
    const int page = SourcePaging.pageAfterWheel(state_.SrcPage, state_.FolderFileCount(), notches);
    if (page != state_.SrcPage) {
        state_.SrcPage = page;
        ShowSrcPage();
    }
    event->accept();
}

void SourceScreen::ImgUpSrcClick()
{
    --state_.SrcPage;
    ShowSrcPage();
}

void SourceScreen::ImgDownSrcClick()
{
    ++state_.SrcPage;
    ShowSrcPage();
}
