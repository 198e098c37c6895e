#include "TIdItem.h"

#include "AppState.h"
#include "Bitmap24.h"
#include "Fill.h"
#include "HandlerEdge.h"
#include "ImageControl.h"
#include "Outline.h"
#include "PageGeometry.h"
#include "PictureWidget.h"
#include "QuarterTurns.h"
#include "Resize.h"
#include "Rounding.h"
#include "SlotFill.h"
#include "WaitCursor.h"

#include <QPainter>

#include <algorithm>

namespace {

const QColor PlaceholderGrey(128, 128, 128);
const QColor LinkBlue(0, 0, 255);
// The slot's mark: passes its type's rules, fails them, no face to check.
const QColor PassGreen(0, 160, 60);
const QColor FailRed(220, 30, 30);
const QColor NoFaceGrey(120, 120, 120);

// The bitmap resized to cover `points` at the ratio, carrying the ratio.
void ResizeForScreen(QImage& bitmap, QSize points, double ratio)
{
    const QSize pixels = PixelsCovering(points, ratio);
    ResizeBitmap(bitmap, pixels.width(), pixels.height());
    bitmap.setDevicePixelRatio(ratio);
}

} // namespace

TIdItem::TIdItem(AppState& state, const TTemplateIDPic& pic, QPoint origin, int slotNo,
                 QWidget* panel, PictureWidget* preview)
    : state_(state), preview_(preview)
{
    SlotNo = slotNo;
    Origin = origin;
    Image = new PictureWidget(panel, QStringLiteral("IdItem%1").arg(slotNo));
    Image->setCursor(Qt::PointingHandCursor);
    Image->setAcceptsDrops(true);
    QObject::connect(Image, &PictureWidget::clicked, [this] { RunHandler([this] { ImageClick(); }); });
    QObject::connect(Image, &PictureWidget::doubleClicked,
                     [this] { RunHandler([this] { ImageDblClick(); }); });
    QObject::connect(Image, &PictureWidget::dropped,
                     [this] { RunHandler([this] { ImageDragDrop(); }); });
    SetupFrame(pic);
    Image->show();
}

TIdItem::~TIdItem()
{
    if (state_.curIdItem == this)
        state_.curIdItem = nullptr;
    delete Image;
}

void TIdItem::SetupFrame(const TTemplateIDPic& pic)
{
    Pic = pic;
    IdType = pic.IdType;
    Linked = true;
    const SlotGeometry geometry = PlaceSlot(Pic, state_.templateDispRatio, Origin);
    paintPlaceholder(geometry.previewSize);
    Image->place(geometry.previewPlace.x(), geometry.previewPlace.y(),
                 geometry.previewSize.width(), geometry.previewSize.height());
}

// The grey frame with the ID type's name that an empty slot shows.
void TIdItem::paintPlaceholder(QSize size)
{
    const double ratio = Image->control().ratio;
    const QSize pixels = PixelsCovering(size, ratio);
    frameBmp = NewBitmap24(pixels.width(), pixels.height(), PlaceholderGrey);
    frameBmp.setDevicePixelRatio(ratio);
    QPainter painter(&frameBmp);
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(10, 10 + painter.fontMetrics().ascent()), IdType.Desc);
}

void TIdItem::setPixelRatio(double ratio)
{
    Image->setPixelRatio(ratio);
    Image->control().picture = QImage();
    if (Filled) {
        frameBmp = Bitmap24Copy(CroppedBmp);
        ResizeForScreen(frameBmp, Image->size(), ratio);
    } else {
        paintPlaceholder(Image->size());
    }
}

void TIdItem::fillSrcPic(int picNum)
{
    state_.Debug.message("fillSrcPic function, param picNum: " + QString::number(picNum));
    const std::optional<QString> notice =
        FillSlot(*this, state_.SelectedBmps[picNum - 1], state_.Config.AutoPlaceFace,
                 BackdropChoice{std::nullopt, state_.Config.ReplaceBackdrop});
    if (notice && state_.ShowFaceNotice)
        state_.ShowFaceNotice(*notice);
    state_.curIdItem = this;
    // Photo 1 is what a rebuilt page puts back; any other was chosen by hand.
    spreadResult(picNum != 1);
}

void TIdItem::ApplyResult(bool apply)
{
    if (apply)
        spreadResult(true);
}

void TIdItem::spreadResult(bool edited)
{
    Filled = true;
    Edited = edited;
    frameBmp = Bitmap24Copy(CroppedBmp);
    ResizeForScreen(frameBmp, Image->size(), Image->control().ratio);
    state_.Debug.picture(QStringLiteral("frameBmp"), frameBmp);
    for (const auto& other : state_.IdItems) {
        if (!SharesResultsWith(*other))
            continue;
        other->TakeResultOf(*this);
        other->Redraw();
    }
    Redraw();
}

void TIdItem::TakeResultOf(const TIdItem& other)
{
    SlotState::TakeResultOf(other);
    frameBmp = other.frameBmp;
}

void TIdItem::Redraw()
{
    ImageControl& control = Image->control();
    ClearImage(control);
    QPainter(&control.canvas()).drawImage(0, 0, frameBmp);
    if (HasTextBmp)
        DrawCaptionOnPreview();
    DrawImageBorder(control, LinkBlue, Linked ? PenStyle::Solid : PenStyle::Clear, 1);
    DrawMark(control.canvas());
    Image->setToolTip(MarkReadout);
    Image->refresh();
}

void TIdItem::DrawMark(QImage& canvas) const
{
    if (!Filled || Mark == SlotMark::None)
        return;
    const int side = std::max(10, std::min(canvas.width(), canvas.height()) / 6);
    const QRectF badge(canvas.width() - side - 3, 3, side, side);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Mark == SlotMark::Passes ? PassGreen : Mark == SlotMark::Fails ? FailRed : NoFaceGrey);
    if (Mark == SlotMark::Unjudged) {
        QFont font = painter.font();
        font.setPixelSize(int(side * 0.75));
        font.setBold(true);
        painter.drawEllipse(badge);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QStringLiteral("?")); // not judged: the crown is estimated
        return;
    }
    painter.drawEllipse(badge);
    QPen pen(Qt::white, std::max(1.5, side / 7.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const auto at = [&](double x, double y) { return badge.topLeft() + QPointF(x * side, y * side); };
    if (Mark == SlotMark::Passes) {
        painter.drawPolyline(QPolygonF{at(0.25, 0.52), at(0.43, 0.70), at(0.75, 0.32)});
    } else if (Mark == SlotMark::Fails) {
        painter.drawLine(at(0.3, 0.3), at(0.7, 0.7));
        painter.drawLine(at(0.7, 0.3), at(0.3, 0.7));
    } else {
        painter.drawLine(at(0.3, 0.5), at(0.7, 0.5)); // no face: a dash
    }
}

void TIdItem::DrawCaptionOnPreview()
{
    const double ratio = state_.templateDispRatio;
    const QSize points(roundHalfEven(TextBmp.width() * ratio), roundHalfEven(TextBmp.height() * ratio));
    const double screen = preview_ ? preview_->control().ratio : 1.0;
    QImage caption = Bitmap24Copy(TextBmp);
    ResizeForScreen(caption, points, screen);
    state_.Debug.picture(QStringLiteral("textBmpSmall"), caption);
    const int along = roundHalfEven(Pic.TextPos * PixelsPerMm * ratio);
    QPoint place;
    if (Pic.TextAlign.toLower() != u"landscape") {
        RotateQuarterClockwise(caption);
        caption.setDevicePixelRatio(screen);
        place = QPoint(along, roundHalfEven((Image->height() - points.width()) / 2.0
                                            + Image->y() - Origin.y()));
    } else {
        place = QPoint(roundHalfEven((Image->width() - points.width()) / 2.0
                                     + Image->x() - Origin.x()),
                       along);
    }
    if (!preview_)
        return;
    QPainter(&preview_->control().canvas()).drawImage(place, caption);
    preview_->refresh();
}

void TIdItem::ImageClick()
{
    Linked = !Linked;
    Redraw();
}

void TIdItem::ImageDblClick()
{
    // The double click came after a click, which toggled the link: undo that.
    Linked = !Linked;
    Redraw();
    state_.curIdItem = this;
    if (state_.OpenPicEditor)
        state_.OpenPicEditor(*this);
}

void TIdItem::ImageDragDrop()
{
    const WaitCursor wait;
    fillSrcPic(state_.DraggedPhotoNo);
}
