/*
 * Paints the picture of an ImageControl and turns raw mouse events into signals. A press, its
 * release and the moves between share pressedInside_, which decides whether the gesture becomes a
 * click or a drag, never both. A drag carries the source's object name under a private format, and
 * targets accept that format alone. dropped() passes no data on, so a receiver that needs the
 * source has to learn it otherwise, for instance from dragStarted().
 */
#include "PictureWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

#include <cmath>

const QString PictureWidget::DragFormat = QStringLiteral("application/x-framewise-picture");

PictureWidget::PictureWidget(QWidget* parent, const QString& name, bool centred)
    : QWidget(parent), centred_(centred)
{
    setObjectName(name);
    control_.ratio = devicePixelRatioF();
}

void PictureWidget::setPicture(const QImage& picture)
{
    control_.picture = picture;
    update();
}

void PictureWidget::setColourProof(const ColourTransform& proof)
{
    proof_ = proof;
    update();
}

void PictureWidget::place(int left, int top, int width, int height)
{
    // The control's own geometry is kept equal to the widget's; calling setGeometry alone would
    // leave it behind.
    control_.left = left;
    control_.top = top;
    control_.width = width;
    control_.height = height;
    setGeometry(left, top, width, height);
}

void PictureWidget::fitToPicture()
{
    // A picture of 200 by 100 pixels with ratio 2 gives a widget of 100 by 50 points.
    const QSize points = control_.picture.deviceIndependentSize().toSize();
    place(x(), y(), points.width(), points.height());
}

// The picture covers its size in points, whatever its pixel ratio.
void PictureWidget::paintEvent(QPaintEvent*)
{
    const QImage& picture = control_.picture;
    if (picture.isNull())
        return;
    QPainter painter(this);
    const QSizeF points = picture.deviceIndependentSize();
    // Centring drops the fraction towards zero: a picture 75 points wide in a widget of 100 starts
    // at 12, one of 125 starts at -12 and is cut off on both sides.
    QPointF corner;
    if (centred_)
        corner = QPointF(std::trunc((width() - points.width()) / 2),
                         std::trunc((height() - points.height()) / 2));
    // A picture made for another density is resampled, not pixel-repeated.
    painter.setRenderHint(QPainter::SmoothPixmapTransform,
                          picture.devicePixelRatio() != devicePixelRatioF());
    if (proof_.isEmpty()) {
        painter.drawImage(QRectF(corner, points), picture);
        return;
    }
    // The proof works on a copy, so the stored picture keeps its own colours and repeated painting
    // does not apply the proof twice.
    QImage proofed = picture.copy();
    proof_.apply(proofed);
    proofed.setDevicePixelRatio(picture.devicePixelRatio());
    painter.drawImage(QRectF(corner, points), proofed);
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressedInside_ = true;
    pressPoint_ = event->position().toPoint();
    emit pressed();
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragEnabled_ || !pressedInside_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Small movements during a click stay below the platform's drag distance and do not start a
    // drag.
    if ((event->position().toPoint() - pressPoint_).manhattanLength()
        < QApplication::startDragDistance())
        return;
    // Cleared before the drag begins, so that neither a later move starts a second one nor the
    // release counts as a click.
    pressedInside_ = false;
    emit dragStarted();
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(DragFormat, objectName().toUtf8());
    drag->setMimeData(data);
    if (!control_.picture.isNull())
        drag->setPixmap(QPixmap::fromImage(control_.picture));
    drag->exec(Qt::CopyAction);
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The release that ends a double click is no second click.
    const bool click = pressedInside_ && !afterDoubleClick_ && rect().contains(event->position().toPoint());
    pressedInside_ = false;
    afterDoubleClick_ = false;
    if (click)
        emit clicked();
}

void PictureWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // pressedInside_ stays unset here, so moving the mouse after the second press starts no drag.
    // A full double click emits pressed, clicked, pressed and doubleClicked, in that order.
    if (event->button() != Qt::LeftButton)
        return;
    // The second press of a double click is a press too.
    afterDoubleClick_ = true;
    emit pressed();
    emit doubleClicked();
}

void PictureWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(DragFormat))
        event->acceptProposedAction();
}

void PictureWidget::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(DragFormat))
        event->acceptProposedAction();
}

void PictureWidget::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasFormat(DragFormat))
        return;
    event->acceptProposedAction();
    emit dropped();
}
