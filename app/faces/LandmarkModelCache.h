#pragma once

#include "LandmarkPredictor.h"

#include <QString>

#include <memory>

// The 68-point landmark model of `path`: from its copy in plain arrays in the
// cache folder, which is made the first time, checked to read back as the
// very numbers of the file and made again when the file changes; from the
// file itself where the cache folder cannot be written. Throws
// std::runtime_error with an operator message when the model cannot be read,
// is damaged or has not 68 points.
[[nodiscard]] std::unique_ptr<const LandmarkPredictor> ReadLandmarkModel(const QString& path);
