#pragma once

#include <QImage>

// Replaces every pixel by its grey value, (blue + green + red) / 3 rounded, in
// place; the bitmap ends up 24-bit. A bitmap without pixels shows the operator
// "GetDIB is not successful!" and stays as it is.
void MakeGreyscale(QImage& bitmap);
