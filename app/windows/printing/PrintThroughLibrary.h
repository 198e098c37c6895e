#pragma once

#include "ColourTransform.h"

#include <QImage>

class QWidget;

// Prints the composed page on the photo printer. With step messages the
// sequence runs here and shows every step. Without, it runs on a thread of
// its own under a progress dialog, so the window stays responsive while the
// printer works, and only a failure or a missing printer is told. The page
// goes to the printer converted by `toPrinter`. Returns the page as sent (in
// sRGB), or a null picture when none was.
[[nodiscard]] QImage PrintThroughLibrary(const QImage& page, const ColourTransform& toPrinter, bool showSteps,
                                         QWidget* parent);
