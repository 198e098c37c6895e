#pragma once

#include <QString>

// Whether a file name ends in .jpg or .jpeg, in any letter case.
[[nodiscard]] bool HasJpegEnding(const QString& fileName);

// A JPEG's file name: as typed when it has a JPEG ending, else with ".jpg".
[[nodiscard]] QString WithJpegEnding(const QString& typed);
