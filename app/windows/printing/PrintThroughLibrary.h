#pragma once

#include "ColourTransform.h"

#include <QImage>
#include <QString>

class QWidget;

// How a print through the library ended, for the day's print log.
struct LibraryPrintEnd {
    QImage printed;  // the page as sent, in sRGB; null when none was
    QString outcome; // "已打印", or how it failed in the operator's words
};

// Prints `copies` of the composed page on the photo printer. With step
// messages the sequence runs here and shows every step. Without, it runs on a
// thread of its own under a progress dialog, so the window stays responsive
// while the printer works; a printed page is told in the dialog, which then
// closes on its own; a failure, a cancel, a busy or missing printer is told.
// While a print left to end on its own still holds the printer, nothing is
// started and the operator is told the printer is busy. `toPrinter` converts
// what the printer gets.
[[nodiscard]] LibraryPrintEnd PrintThroughLibrary(const QImage& page, const ColourTransform& toPrinter,
                                                  bool showSteps, QWidget* parent, int copies = 1);
