#pragma once

#include "SlotState.h"

#include <QImage>
#include <QPoint>
#include <QPointer>

struct AppState;
class PictureWidget;

// One photo position of the preview page: shows its slot on the preview panel
// and answers clicks, double clicks and drops there. Linked slots of the same
// ID type and orientation take each other's results.
class TIdItem : public SlotState {
public:
    // `preview` is the page picture, on which the slot writes its caption.
    TIdItem(AppState& state, const TTemplateIDPic& pic, QPoint origin, int slotNo,
            QWidget* panel, PictureWidget* preview);
    ~TIdItem();
    TIdItem(const TIdItem&) = delete;
    TIdItem& operator=(const TIdItem&) = delete;

    void SetupFrame(const TTemplateIDPic& pic);
    // Fills the slot with selected photo picNum (from 1), turned, fitted and centred.
    void fillSrcPic(int picNum);
    // Takes CroppedBmp as the slot's result and spreads it to the linked slots.
    void ApplyResult(bool apply);
    void Redraw();
    // The slot's picture made anew at `ratio` pixels a point; Redraw shows it.
    void setPixelRatio(double ratio);

    void ImageClick();
    void ImageDblClick();
    void ImageDragDrop();

    QPointer<PictureWidget> Image;
    QImage frameBmp; // the result at the control's size

private:
    // Takes CroppedBmp as the result and gives it to the linked slots.
    void spreadResult(bool edited);
    void TakeResultOf(const TIdItem& other);
    void DrawCaptionOnPreview();
    void paintPlaceholder(QSize size);
    // A small badge in the top right corner: passes, fails, or no face.
    void DrawMark(QImage& canvas) const;

    AppState& state_;
    QPointer<PictureWidget> preview_;
};
