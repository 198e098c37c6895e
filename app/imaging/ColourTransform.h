#pragma once

#include "PrintQuality.h"

#include <QByteArray>
#include <QImage>

#include <array>

#include <memory>
#include <stdexcept>
#include <vector>

// An ICC profile that Little CMS cannot read, or that cannot serve where it is used.
class ColourProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A readable profile for pixels other than RGB where RGB is needed.
class NotRgbProfileError : public ColourProfileError {
public:
    using ColourProfileError::ColourProfileError;
};


// A conversion of 24-bit bitmaps from one colour space to another, built once
// and applied to any number of bitmaps, from any thread.
class ColourTransform {
public:
    // From the colours of an embedded RGB or grey profile to sRGB; a grey
    // profile maps each of the three channels as the grey of its level.
    // Throws ColourProfileError for a damaged profile; `converts` is false (and
    // the transform empty) for a profile of other pixels, such as CMYK.
    [[nodiscard]] static ColourTransform ToSrgb(const QByteArray& profile, bool* converts);
    // From 8-bit CMYK ink to sRGB by a CMYK profile; `inverted` for files that
    // store 255 - ink. Use with convertInk. Throws ColourProfileError for a
    // profile that cannot be read or is not for CMYK.
    [[nodiscard]] static ColourTransform FromInk(const QByteArray& profile, bool inverted);
    // From sRGB to the colours a printer's profile describes.
    [[nodiscard]] static ColourTransform FromSrgb(const QByteArray& profile, RenderingIntent intent);
    // From sRGB to sRGB as the printer of the profile renders it (soft proof):
    // through the printer's 8-bit colours, as the page goes out, and back to
    // sRGB relative to white, so colours it cannot print come back as printed.
    [[nodiscard]] static ColourTransform ProofOn(const QByteArray& profile, RenderingIntent intent);

    ColourTransform() = default;
    [[nodiscard]] bool isEmpty() const { return steps_.empty() && !tones_; }
    // Converts the bitmap's pixels in place; nothing happens when empty.
    void apply(QImage& bitmap) const;
    // Converts `width` CMYK pixels into 24-bit ones, for a FromInk transform.
    void convertInk(const uchar* ink, uchar* bgr, int width) const;

private:
    using ToneTable = std::array<std::array<uchar, 256>, 3>;

    std::vector<std::shared_ptr<void>> steps_; // Little CMS transforms, applied in turn
    std::shared_ptr<const ToneTable> tones_;   // a grey profile's levels, channel by channel
};

// The ICC profile a picture file carries: none (the picture is sRGB), its
// bytes, or pieces that do not fit together.
struct EmbeddedProfile {
    QByteArray bytes;
    bool damaged = false;
};

// Converts a picture read from a file to sRGB by its embedded RGB or grey
// profile. False, and the pixels left as they are (taken as sRGB), for a
// damaged profile. A CMYK profile is left aside: the decoder has used it.
[[nodiscard]] bool ConvertEmbeddedToSrgb(QImage& bitmap, const EmbeddedProfile& profile);

// The CMYK profile for CMYK photos that carry none; empty when it is not
// installed.
[[nodiscard]] const QByteArray& StandardCmykProfile();

// The sRGB profile Little CMS builds, as bytes to embed in a file.
[[nodiscard]] QByteArray SrgbProfileBytes();

// Reads an ICC profile file. Throws ColourProfileError when it cannot.
[[nodiscard]] QByteArray ReadProfileFile(const QString& path);
