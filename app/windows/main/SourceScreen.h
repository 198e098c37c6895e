#pragma once

#include "TellOnce.h"
#include "WheelNotches.h"

#include <QWidget>

#include <array>

struct AppState;
class PictureWidget;
class FolderModel;
class QLabel;
class QToolButton;
class QTreeView;
class ThumbnailLoader;

// The source screen, PanelSrcImg: a folder tree and a three-by-three grid of
// thumbnails of the folder's pictures, nine to a page.
class SourceScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int CellCount = 9;

    SourceScreen(AppState& state, QWidget* parent);

    // The interface pictures of the page buttons and of the thumbnail frames.
    void setPictures(const QImage& up, const QImage& down, const QImage& frame);
    // The working folder opened in the tree (not chosen), so its photos are at hand.
    void revealFolder(const QString& folder);
    // The folder chosen in the tree and its photos listed.
    void openFolder(const QString& folder);

    void ListFolder(const QString& folder);
    // Thumbnails of the page shown are still to arrive.
    [[nodiscard]] bool thumbnailsLoading() const;
    void ShowSrcPage();
    void ImgUpSrcClick();
    void ImgDownSrcClick();

    QTreeView* ShellTreeView1;
    std::array<PictureWidget*, CellCount> ImgSrc;
    std::array<PictureWidget*, CellCount> ImgSrcBg;
    std::array<QLabel*, CellCount> LabelSrc;
    PictureWidget* ImgUpSrc;
    PictureWidget* ImgDownSrc;
    QToolButton* BtHome;
    QToolButton* BtPictures;

signals:
    // A thumbnail was double-clicked: select the photo of ClickedSrcCell.
    void photoChosen();

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void ShellTreeView1Change();
    void scrollToPending();
    void showCell(int cell, bool visible);

    AppState& state_;
    FolderModel* folders_;
    ThumbnailLoader* thumbnails_;
    QString scrollPending_; // an opened folder kept in sight while the tree loads
    TellOnce unreadTold_;
    WheelNotches wheel_;

};
