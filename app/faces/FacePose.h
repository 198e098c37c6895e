#pragma once

#include "FaceFeatures.h"

#include <QSize>

#include <optional>

// How far a face is turned from looking straight at the camera, degrees:
// yaw to the picture's right positive, pitch with the chin up positive.
struct FacePose {
    double yaw = 0;
    double pitch = 0;
};

// The pose of a face with its 68 landmarks in a photo of `photo` pixels,
// fitted to an average head; nothing without landmarks or where no fit holds.
[[nodiscard]] std::optional<FacePose> EstimatePose(const FaceFeatures& face, QSize photo);
