#pragma once

#include "ConfigRecords.h"

#include <QRect>
#include <QString>

#include <cstdint>

// What the custom template dialog hands to the layout when the operator confirms it.
struct CustomLayoutValues {
    int32_t HSpacing = 10; // minimum gaps between photos, print pixels
    int32_t VSpacing = 10;
    int32_t CustomIdNo = 0; // in the ID type list, from 1
    bool CustomHasText = false;
    QString CustomTextAlign; // "Landscape": caption below, "Portrait": to the right
};

// The most photos a custom layout may hold. The largest sheet a studio prints
// carries a few hundred small photos; far more means a mistyped size, and each
// photo becomes a slot with its own pictures and widget.
inline constexpr int32_t MaxCustomPhotos = 500;

// An even grid of one photo size on a page, all in print pixels: the leftover
// width is shared into columns + 1 equal gaps, the margins included; the same
// for the height.
struct CustomGrid {
    int32_t pageWidth = 0;
    int32_t pageHeight = 0;
    int32_t photoWidth = 0;
    int32_t photoHeight = 0;
    int32_t columns = 0;
    int32_t rows = 0;
    int32_t hGap = 0;
    int32_t vGap = 0;

    // Saturates rather than wrap for sizes far out of range.
    [[nodiscard]] int32_t count() const;
    [[nodiscard]] bool tooMany() const { return count() > MaxCustomPhotos; }
    // The photo of row and column, both from 1.
    [[nodiscard]] QRect photo(int32_t row, int32_t column) const;
};

// The grid of an ID type on a paper under a placement word. A photo or page
// without size fits nothing.
[[nodiscard]] CustomGrid ComputeCustomGrid(const TPaperType& paper, const QString& paperAlign,
                                           const TIDType& type, int32_t hSpacing,
                                           int32_t vSpacing);

// Rewrites the photo positions of the custom entry, whose Paper and PaperAlign
// are already chosen, as the grid of ID type CustomIdNo; returns their count.
// A grid of more than MaxCustomPhotos is refused: the entry's photos stay as
// they were and the grid's count is returned, so the caller can say why.
int32_t LayoutCustomTemplate(TTemplate& custom, const QList<TIDType>& idTypes,
                             const CustomLayoutValues& values);
