#include "Outline.h"

#include "ImageControl.h"

#include <QPainter>
#include <QPen>
#include <QPoint>

namespace {

Qt::PenStyle qtPenStyle(PenStyle style)
{
    switch (style) {
    case PenStyle::Solid:
        return Qt::SolidLine;
    case PenStyle::Dotted:
        return Qt::DotLine;
    case PenStyle::Clear:
        break;
    }
    return Qt::NoPen;
}

} // namespace

void DrawRectangleOutline(ImageControl& control, const QColor& colour, PenStyle style,
                          int left, int top, int right, int bottom, int penWidth)
{
    const QPoint corners[] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
    QPainter painter(&control.canvas());
    painter.setPen(QPen(colour, penWidth, qtPenStyle(style)));
    painter.drawPolyline(corners, 5);
}

void DrawImageBorder(ImageControl& control, const QColor& colour, PenStyle style, int inset)
{
    DrawRectangleOutline(control, colour, style, inset, inset, control.width - inset,
                         control.height - inset, inset);
}

void DrawRedDottedBorder(ImageControl& control)
{
    DrawImageBorder(control, Qt::red, PenStyle::Dotted, 1);
}
