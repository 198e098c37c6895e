#pragma once

#include "FaceFeatures.h"
#include "FacePlacement.h"
#include "IdCheck.h"

#include <QImage>
#include <QList>
#include <QSize>

// The rules of the face itself, measured on the photo the face was found on,
// placed by `placement` in a frame of `frame` print pixels: eyes_open,
// mouth_closed, pose, sharpness, lighting, exposure, compression,
// face_inside, resolution and, for a type with a digital photo,
// eye_distance. The rules that need the 68 landmarks are left out without them.
[[nodiscard]] QList<RuleCheck> CheckFaceRules(const QImage& photo, const FaceFeatures& face,
                                              const FacePlacement& placement, QSize frame, const IdRules& rules);
