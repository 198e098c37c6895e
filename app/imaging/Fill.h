#pragma once

#include <QColor>
#include <QImage>

struct ImageControl;

// Fill the whole control or bitmap with the colour; the Clear forms with white.
void FillImage(ImageControl& control, const QColor& colour);
void ClearImage(ImageControl& control);
void FillBitmap(QImage& bitmap, const QColor& colour);
void ClearBitmap(QImage& bitmap);
