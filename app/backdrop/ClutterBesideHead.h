#pragma once

#include "PersonCutout.h"

#include <opencv2/core.hpp>

#include <QString>

#include <optional>

// Why the photo is refused when beside the head, where a studio shows only
// its backdrop, much is not reachable backdrop (furniture, a doorway, a lamp);
// empty when it is plain there or the head fills the width. `reachable` is
// CV_8U at the working size, `face` in working pixels; without a face (a back
// view) the head is taken to be where a portrait has it, in the middle.
[[nodiscard]] QString ClutterBesideHead(const cv::Mat& reachable, const std::optional<FacePoints>& face);
