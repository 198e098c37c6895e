#pragma once

#include <QImage>

// Turn the bitmap in place by a quarter; width and height swap and the result
// is 24-bit. With W x H the old size, the new pixel (x, y) is the old pixel
// (y, H - 1 - x) clockwise and (W - 1 - y, x) counter-clockwise.
void RotateQuarterClockwise(QImage& bitmap);
void RotateQuarterCounterClockwise(QImage& bitmap);
