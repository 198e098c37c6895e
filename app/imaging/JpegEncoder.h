#pragma once

#include <QByteArray>
#include <QImage>

// Compresses a picture into a baseline colour JPEG (YCbCr, 4:2:0) at the
// given quality. Throws std::runtime_error when libjpeg fails.
[[nodiscard]] QByteArray EncodeJpeg(const QImage& picture, int quality = 90);
