#pragma once

#include "ColourTransform.h"

#include <QImage>
#include <QSize>

// The page size of the paper code 0, 12, 0, 0 that the photo printer prints.
inline constexpr QSize LibraryPageSize(1842, 1268);

// The page as the photo printer takes it: stretched to LibraryPageSize. An
// upright page is given a quarter turn first, so its photos keep their
// proportions instead of being squashed.
[[nodiscard]] QImage LibraryPage(const QImage& page);

// The LibraryPage in the printer's colours: what goes into the image block.
// With the quality resampling each pixel pair's chroma is then averaged, as
// the printer keeps one chroma a pair.
[[nodiscard]] QImage PrinterPage(const QImage& libraryPage, const ColourTransform& toPrinter);

[[nodiscard]] inline bool IsUpright(const QImage& page)
{
    return page.height() > page.width();
}
