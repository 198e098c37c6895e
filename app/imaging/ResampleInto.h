#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>

// Draws the whole source stretched onto `place` (target pixel edges, not
// centres, so a place may start or end between pixels), resampling it once
// with a Lanczos-3 filter widened to the reduction. Only target pixels whose
// centres lie in both `place` and `clip` are written. The target is 24-bit.
void ResampleInto(const QImage& source, QImage& target, const QRectF& place, const QRect& clip);
