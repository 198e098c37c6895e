#pragma once

#include "BackdropSwap.h"
#include "ConfigRecords.h"
#include "SlotState.h"

#include <QImage>
#include <QRect>
#include <QStringList>

#include <functional>
#include <vector>

inline constexpr int MaxSheetPhotos = 5;

// A template's page filled with photos without a window.
struct FilledSheet {
    std::vector<SlotState> slotStates;
    QImage page;
    std::vector<QRect> cutMarks; // as drawn on the page
    QStringList notices; // what the face search could not do, one line per slot

    // The slots in page order, as composing and checking the page take them.
    [[nodiscard]] PageSlots pageSlots() const;
};

// Fills the template's slots as the preview does and composes the page.
// Photo k fills slot k; every other slot takes the result of the first of
// those slots it is linked with, else is filled with photo 1 as the preview
// fills it, so one photo gives the preview's page; `backdrop` as each slot
// fill takes it. Throws
// std::invalid_argument for no photos, more than MaxSheetPhotos or more
// photos than slots, and a template without a page size.
[[nodiscard]] FilledSheet ComposeSheet(const TTemplate& chosen, const std::vector<QImage>& photos,
                                       bool placeFace, bool cutMarks, const BackdropChoice& backdrop = {});

// A sheet's photos, each decoded with both sides at least `leastSize` where
// that is smaller than the photo; an empty size asks for the whole photos.
using SheetPhotoLoader = std::function<std::vector<QImage>(QSize leastSize)>;

// As above, from photos first decoded no larger than the face search and the
// slots use them; where a slot would enlarge one of them, the sheet is made
// again from the whole photos.
[[nodiscard]] FilledSheet ComposeSheet(const TTemplate& chosen, const SheetPhotoLoader& loadPhotos,
                                       bool placeFace, bool cutMarks, const BackdropChoice& backdrop = {});

// What keeps the sheet from passing its ID checks, a line per slot: what the
// face search could not do, and the rules a slot fails. Empty when all is well.
[[nodiscard]] QStringList SheetProblems(const FilledSheet& sheet);
