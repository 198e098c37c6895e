#pragma once

#include <dlib/image_processing/object_detector.h>
#include <dlib/image_processing/scan_fhog_pyramid.h>

// dlib's frontal face detector, by its own type so that its heavy header stays in one file.
using FaceDetector = dlib::object_detector<dlib::scan_fhog_pyramid<dlib::pyramid_down<6>>>;

// dlib's frontal face detector, unpacked from dlib once and kept in the cache folder.
[[nodiscard]] FaceDetector MakeFaceDetector();
