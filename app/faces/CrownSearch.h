#pragma once

#include "FaceFeatures.h"

#include <QImage>

#include <optional>

// The crown of a face whose eyes, chin and width are known: going up the head's
// axis from the brows, the first rows of a band as wide as the middle of the
// head that look like the background beside the head, which must be plain and
// agree on both sides. Returns the distance from the eyes' midpoint up to it,
// or nothing where the background is busy or the head reaches the top edge.
[[nodiscard]] std::optional<double> FindCrownAboveEyes(const QImage& photo, const FaceFeatures& face);
