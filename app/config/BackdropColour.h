#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IniFile;

// A colour a photo's backdrop is replaced with, 8 bits a channel.
struct BackdropColour {
    int red = 255;
    int green = 255;
    int blue = 255;

    bool operator==(const BackdropColour&) const = default;
};

// The named backdrop colours; Main.cf's [BACKDROP] section may change them.
struct BackdropPalette {
    BackdropColour white{255, 255, 255};
    BackdropColour blue{67, 142, 219};
    BackdropColour red{255, 0, 0};

    bool operator==(const BackdropPalette&) const = default;
};

// A colour as IDType.cf, Main.cf and the command line write it: white, blue,
// red (or 白, 蓝, 红) by the palette, or "R,G,B" with each 0 to 255; nothing
// for any other text.
[[nodiscard]] std::optional<BackdropColour> ParseBackdropColour(const QString& text,
                                                                const BackdropPalette& palette);

// "R,G,B", as ParseBackdropColour reads it.
[[nodiscard]] QString BackdropColourText(const BackdropColour& colour);

// Main.cf's [BACKDROP] White, Blue and Red; a value that does not parse keeps
// the default and is noted in `findings`.
[[nodiscard]] BackdropPalette ReadBackdropPalette(const IniFile& ini, QStringList& findings);
