#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a full-size photograph as a camera does: SOI, the Exif APP1 holding
// `tiff`, then a baseline colour JPEG at high quality of a noisy, textured
// picture, so the file is as large as a camera's. Returns false on failure.
bool WriteCameraJpeg(const std::string& path, int width, int height,
                     const std::vector<std::uint8_t>& tiff, unsigned seed);

// A small baseline JPEG, such as a camera embeds as its thumbnail.
std::vector<std::uint8_t> EncodeThumbnail(int width, int height);
