#pragma once

#include "ConfigRecords.h"
#include "FitPicture.h"

#include <QImage>
#include <QPoint>
#include <QPointer>

struct AppState;
class PictureWidget;

// One photo position of the preview page: its control on the preview panel and
// the pictures behind it. Linked slots of the same ID type and orientation take
// each other's results.
class TIdItem {
public:
    // `preview` is the page picture, on which the slot writes its caption.
    TIdItem(AppState& state, const TTemplateIDPic& pic, QPoint origin, int slotNo,
            QWidget* panel, PictureWidget* preview);
    ~TIdItem();
    TIdItem(const TIdItem&) = delete;
    TIdItem& operator=(const TIdItem&) = delete;

    void SetupFrame(const TTemplateIDPic& pic);
    void PrepareEditorBmp();
    // Fills the slot with selected photo picNum (from 1), turned, fitted and centred.
    void fillSrcPic(int picNum);
    // Takes CroppedBmp as the slot's result and spreads it to the linked slots.
    void ApplyResult(bool apply);
    void Redraw();

    void ImageClick();
    void ImageDblClick();
    void ImageDragDrop();

    int SlotNo;
    QPoint Origin;
    QPointer<PictureWidget> Image;
    QImage EditorBmp;
    double displayRatioInEditor = 1.0;
    QImage frameBmp;
    QImage CroppedBmp;
    QPoint PhotoOffset;
    double PhotoZoom = 1.0;
    QImage TextBmp;
    bool HasTextBmp = false;
    bool Filled = false;
    QImage SourceBmp;
    bool Linked = true;
    TTemplateIDPic Pic;
    TIDType IdType;

private:
    // The source in the frame: placed by its face when Main.cf asks for it, else the plain fit.
    FittedPicture FitSource();
    void TakeResultOf(const TIdItem& other);
    void DrawCaptionOnPreview();

    AppState& state_;
    QPointer<PictureWidget> preview_;
};
