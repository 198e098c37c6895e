#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

enum class Icon {
    Photos, Templates, Preview, Print, Save,
    Minimize, Close, Up, Down,
    Contrast, Brightness, Colour, BlackWhite, Zoom, Rotate, Text,
    Undo, Redo,
};

// Draws the line icon into the box (a square works best) in one colour.
void PaintIcon(QPainter& painter, Icon icon, const QRectF& box, const QColor& colour);
