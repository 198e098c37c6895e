#pragma once

#include "FaceFeatures.h"

#include <QImage>

#include <optional>

// What the landmarks and the pixels of a face say about how an authority
// would judge it, each in a unit where it barely depends on the photo's size.
struct FaceQuality {
    double eyesOpen = 0;     // eye aspect ratio of the less open eye: lids apart over corners apart
    double mouthOpen = 0;    // inner lips apart, over the distance between the eyes
    double sharpness = 0;    // edge steepness: the mean Laplacian over the mean gradient, times 100
    double lighting = 0;     // the darker cheek's brightness over the brighter's
    double exposure = 0;     // the face's mean brightness, percent of white
    double compression = 0;  // edges on the 8-pixel block grid against off it; 1 without artefacts
    double eyeDistance = 0;  // pixels between the eye centres
};

// The measures of `face` in `photo` (the photo the landmarks were found on);
// nothing without the 68 landmarks or where the face has no pixels in the photo.
[[nodiscard]] std::optional<FaceQuality> MeasureFaceQuality(const QImage& photo, const FaceFeatures& face);
