#pragma once

#include <QColor>
#include <QImage>

// Returns a new 24-bit bitmap holding the source turned about its centre by the
// angle in degrees (positive: counter-clockwise on the screen), large enough
// for the turned picture, on the background colour. With Resampling::Nearest
// every target pixel takes the nearest source pixel; with Resampling::Quality
// it is interpolated cubically, the picture's edge blending into the background. The source is switched
// to 24 bits and otherwise unchanged. Throws std::invalid_argument for an
// angle that is not a finite number.
[[nodiscard]] QImage RotateBitmap(QImage& source, const QColor& background, double degrees);
