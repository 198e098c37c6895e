#pragma once

#include "SlotState.h"

#include <QImage>
#include <QRect>

#include <vector>

// The page as the photo printer takes it, LibraryPageSize across. With the
// quality resampling, each slot's photo and caption is resampled once from
// what the slot was made of straight onto the printer's grid (turned where the
// page is turned) and the cut marks are drawn there, instead of stretching the
// composed page and so resampling every photo twice. With point sampling it
// is the composed page stretched (LibraryPage).
[[nodiscard]] QImage PrinterGridPage(const QImage& page, const PageSlots& pageSlots,
                                     const std::vector<QRect>& cutMarks);
