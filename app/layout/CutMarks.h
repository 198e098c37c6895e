#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

// Short thin marks that continue each photo's edges past its corners, so the
// sheet can be cut exactly. They lie in the white gaps only: each stops short
// of every photo, every caption and the page edge, or is left out.
// All in print pixels; the marks are thin rectangles.
[[nodiscard]] std::vector<QRect> CutMarks(const std::vector<QRect>& photos,
                                          const std::vector<QRect>& captions, QSize page);

// Draws the marks in grey on a picture of the page at `scale` canvas points
// per print pixel; a mark stays at least one pixel of the canvas thick.
void DrawCutMarks(QImage& canvas, const std::vector<QRect>& marks, double scale);
