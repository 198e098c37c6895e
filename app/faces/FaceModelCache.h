#pragma once

#include <QString>

// The per-user folder where dlib's face models are kept in a form that
// loads in milliseconds, made from their sources the first time.
[[nodiscard]] QString FaceModelCacheFolder();
