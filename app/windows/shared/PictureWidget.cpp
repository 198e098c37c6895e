#include "PictureWidget.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

const QString PictureWidget::DragFormat = QStringLiteral("application/x-framewise-picture");

PictureWidget::PictureWidget(QWidget* parent, const QString& name, bool centred)
    : QWidget(parent), centred_(centred)
{
    setObjectName(name);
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
    control_.left = left;
    control_.top = top;
    control_.width = width;
    control_.height = height;
    setGeometry(left, top, width, height);
}

void PictureWidget::fitToPicture()
{
    place(x(), y(), control_.picture.width(), control_.picture.height());
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    if (control_.picture.isNull())
        return;
    QPainter painter(this);
    QPoint corner;
    if (centred_)
        corner = QPoint((width() - control_.picture.width()) / 2,
                        (height() - control_.picture.height()) / 2);
    if (proof_.isEmpty()) {
        painter.drawImage(corner, control_.picture);
        return;
    }
    QImage proofed = control_.picture.copy();
    proof_.apply(proofed);
    painter.drawImage(corner, proofed);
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
    if ((event->position().toPoint() - pressPoint_).manhattanLength()
        < QApplication::startDragDistance())
        return;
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
