#pragma once

#include "ColourTransform.h"
#include "PrintQuality.h"

#include <QStringList>

// The colours of the photo printer with its media, from Main.cf's printer profile.
struct PrinterColour {
    ColourTransform toPrinter; // sRGB to the printer's colours; empty: pages go out in sRGB
    ColourTransform proof;     // sRGB as the printer renders it, for the screen; empty without a profile
};

// Builds the conversion from the profile with the rendering intent. A
// profile that is set but missing, unreadable or not for RGB adds a finding and gives an
// empty PrinterColour, so printing goes on unconverted.
[[nodiscard]] PrinterColour LoadPrinterColour(const PrintQuality& quality, QStringList& findings);
