#pragma once

#include "IniFile.h"

#include <QString>
#include <QStringList>

// How pictures are resized and turned: point sampling, pixel for pixel, or a
// filter that averages what a reduction leaves out and interpolates the rest.
enum class Resampling { Nearest, Quality };

// How colours outside the printer's range are brought into it.
enum class RenderingIntent { Perceptual, RelativeColorimetric };

// The print quality keys of Main.cf's [PRINT_ADJUST].
struct PrintQuality {
    Resampling resampling = Resampling::Nearest;
    QString printerProfile; // the ICC profile's full path; empty: no conversion
    RenderingIntent intent = RenderingIntent::Perceptual;
};

// Reads the keys, adding a finding for a value it does not know (which then
// counts as the default). The profile is only located here, not opened.
[[nodiscard]] PrintQuality ReadPrintQuality(const IniFile& ini, const QString& workDir,
                                            QStringList& findings);
