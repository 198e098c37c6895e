#pragma once

#include <QImage>

// The photo printer takes one chroma for each pair of pixels, the even
// pixel's. This gives every pair's even pixel the pair's mean chroma (BT.601
// YCbCr), keeping its own luma, so the pair prints with the chroma of both.
// Odd pixels and a last unpaired one are left alone. 24-bit bitmaps only.
void AverageChromaOfPairs(QImage& bitmap);
