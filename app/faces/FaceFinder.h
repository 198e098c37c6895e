#pragma once

#include "FaceFeatures.h"

#include <QImage>

// Looks for a frontal face in a photo, on a reduced grey copy so that a
// 20-megapixel photo costs well under 100 ms, then for the eyes in the face at
// a finer scale. Faces much smaller than the largest (people in the
// background) do not count. Throws std::runtime_error with an operator message
// when the detector's models cannot be read.
[[nodiscard]] FaceSearch FindFace(const QImage& photo);

// The operator's note for a search that found no single face; empty for one face.
[[nodiscard]] QString FaceNotice(FaceCount count);
