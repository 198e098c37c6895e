#pragma once

#include "PrintQuality.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <stdexcept>
#include <vector>

// An ICC profile that Little CMS cannot read, or that cannot serve where it is used.
class ColourProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A conversion of 24-bit bitmaps from one colour space to another, built once
// and applied to any number of bitmaps, from any thread.
class ColourTransform {
public:
    // From the colours of an embedded RGB profile to sRGB. Throws
    // ColourProfileError for a damaged profile; `isRgb` is false (and the
    // transform empty) for a profile of other pixels, such as CMYK or grey.
    [[nodiscard]] static ColourTransform ToSrgb(const QByteArray& profile, bool* isRgb);
    // From sRGB to the colours a printer's profile describes.
    [[nodiscard]] static ColourTransform FromSrgb(const QByteArray& profile, RenderingIntent intent);
    // From sRGB to sRGB as the printer of the profile renders it (soft proof):
    // through the printer's 8-bit colours, as the page goes out, and back to
    // sRGB relative to white, so colours it cannot print come back as printed.
    [[nodiscard]] static ColourTransform ProofOn(const QByteArray& profile, RenderingIntent intent);

    ColourTransform() = default;
    [[nodiscard]] bool isEmpty() const { return steps_.empty(); }
    // Converts the bitmap's pixels in place; nothing happens when empty.
    void apply(QImage& bitmap) const;

private:
    std::vector<std::shared_ptr<void>> steps_; // Little CMS transforms, applied in turn
};

// The ICC profile a picture file carries: none (the picture is sRGB), its
// bytes, or pieces that do not fit together.
struct EmbeddedProfile {
    QByteArray bytes;
    bool damaged = false;
};

// Converts a picture read from a file to sRGB by its embedded RGB profile.
// False, and the pixels left as they are (taken as sRGB), for a damaged
// profile. Profiles of other pixels (CMYK, grey) are left aside.
[[nodiscard]] bool ConvertEmbeddedToSrgb(QImage& bitmap, const EmbeddedProfile& profile);

// The sRGB profile Little CMS builds, as bytes to embed in a file.
[[nodiscard]] QByteArray SrgbProfileBytes();

// Reads an ICC profile file. Throws ColourProfileError when it cannot.
[[nodiscard]] QByteArray ReadProfileFile(const QString& path);
