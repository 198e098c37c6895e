#pragma once

#include "ColourTransform.h"

#include <QImage>

class QWidget;

// Prints the composed page on the photo printer. With step messages the
// sequence runs here and shows every step. Without, it runs on a thread of
// its own under a progress dialog, so the window stays responsive while the
// printer works; a failure, a cancel, a busy or missing printer is told.
// While a print left to end on its own still holds the printer, nothing is
// started and the operator is told the printer is busy. Returns the page as
// sent (in sRGB; `toPrinter` converts what the printer gets), or a null
// picture when none was.
[[nodiscard]] QImage PrintThroughLibrary(const QImage& page, const ColourTransform& toPrinter,
                                         bool showSteps, QWidget* parent);
