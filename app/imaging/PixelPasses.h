#pragma once

#include <QImage>

// Channel indexes within a pixel: the byte order blue, green, red.
inline constexpr int BlueChannel = 0;
inline constexpr int GreenChannel = 1;
inline constexpr int RedChannel = 2;

// The editor's pixel passes, in place on a 24-bit bitmap; an amount of 0 changes
// nothing. Each value is clamped to 0..255.

// Every channel c becomes c * (amount / 20 + 1), rounded half to even: -20
// blackens, +20 doubles. No mid-grey point is involved.
void AdjustContrast(QImage& bitmap, int amount);

// Every channel c becomes c + amount.
void AdjustBrightness(QImage& bitmap, int amount);

// Channel `channel` (0 blue, 1 green, 2 red) of every pixel becomes c + amount;
// an index above 2 is refused with a message and changes nothing.
void AdjustChannel(QImage& bitmap, int channel, int amount);
