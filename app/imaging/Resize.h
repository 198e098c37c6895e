#pragma once

#include <QImage>

// Stretches the bitmap in place to the new size. With Resampling::Nearest (see
// ResamplingChoice.h) every target pixel takes the source pixel under its
// centre, so rows and columns are dropped or repeated and never averaged. With
// Resampling::Quality a reduction averages the area under each target pixel
// and an enlargement interpolates cubically. The result is 24-bit. Nothing
// happens when the bitmap already has that size.
void ResizeBitmap(QImage& bitmap, int width, int height);

// ResizeBitmap to (factor x width) by (factor x height), rounded half to even,
// keeping at least one pixel each way so a picture never zooms to nothing.
void ScaleBitmap(QImage& bitmap, double factor);
