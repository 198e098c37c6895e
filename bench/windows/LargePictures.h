#pragma once

#include <QString>

// Pictures of 100 megapixels written row by row, so the bench does not hold
// them whole: a progressive JPEG (whose decoder needs every coefficient of the
// picture at once) and an RLE8 Windows bitmap (which the reader expands).
void WriteProgressiveJpeg(const QString& path, int width, int height);
void WriteRle8Bitmap(const QString& path, int width, int height);
