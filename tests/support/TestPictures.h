#pragma once

#include "PictureFixtures.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <array>

// Writes the bytes to the file; fails the test when it cannot.
void WriteFile(const QString& path, const QByteArray& bytes);

// A picture of one colour, 32 bits per pixel.
[[nodiscard]] QImage Filled(int width, int height, QRgb colour);

// The colour of a 24-bit bitmap's pixel as blue, green, red.
[[nodiscard]] std::array<int, 3> Bgr(const QImage& bitmap, int x, int y);
