#pragma once

#include <QByteArray>
#include <QImage>

// Compresses a picture into a baseline colour JPEG (YCbCr, 4:2:0) at the
// given quality, embedding the ICC profile if one is given; `dotsPerInch`
// above 0 is written as the JFIF density. Throws std::runtime_error when libjpeg fails.
[[nodiscard]] QByteArray EncodeJpeg(const QImage& picture, int quality = 90,
                                    const QByteArray& iccProfile = {}, int dotsPerInch = 0);
