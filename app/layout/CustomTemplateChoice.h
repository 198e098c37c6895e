#pragma once

#include "Configuration.h"
#include "CustomTemplateLayout.h"

#include <QList>
#include <QString>

#include <cstdint>

// The caption choices of the custom template dialog, in list order.
enum class CaptionChoice { None, Below, Right };

// What the operator has picked in the custom template dialog.
struct CustomTemplateChoice {
    int32_t PaperNo = 0; // in the paper list, from 1
    bool Upright = false; // "竖放"; else "横放"
    int32_t IdNo = 0;    // in the ID type list, from 1
    CaptionChoice Caption = CaptionChoice::None;
    // Minimum gaps between photos in tenths of a millimetre, as the operator measures paper.
    int32_t HSpacing = 10;
    int32_t VSpacing = 10;
};

// A spacing in tenths of a millimetre as print pixels.
[[nodiscard]] int32_t SpacingPixels(int32_t tenthsOfMm);
// A spacing in tenths of a millimetre as the dialog shows it: "1.5".
[[nodiscard]] QString SpacingText(int32_t tenthsOfMm);

// A spacing slider's range and start, in tenths of a millimetre.
struct SliderRange {
    int Min = 1;
    int Max = 35;
    int Position = 10;
};

// A caption takes room beside each photo, so its side asks for a wider gap.
struct SpacingRanges {
    SliderRange Horizontal;
    SliderRange Vertical;
};
[[nodiscard]] SpacingRanges SpacingRangesFor(CaptionChoice caption);

// An entry the dialog lists: its number in the file's list (from 1) and its name.
struct ListedEntry {
    int32_t No = 0;
    QString Desc;
};

// The entries not marked NotShow "true", in file order.
template <typename Record>
[[nodiscard]] QList<ListedEntry> ShownEntries(const QList<Record>& records)
{
    QList<ListedEntry> shown;
    for (int32_t i = 0; i < records.size(); ++i)
        if (records[i].NotShow.toLower() != u"true")
            shown << ListedEntry{i + 1, records[i].Desc};
    return shown;
}

// The grid the choice would give, for showing it before it is confirmed.
[[nodiscard]] CustomGrid GridOfChoice(const Configuration& config, const CustomTemplateChoice& choice);

// Confirms the choice: the custom entry (the last template) takes the paper and
// placement, `values` the caption and spacing, and the entry is laid out anew.
// Returns the count of photos; below 1 the entry is left without photos. A
// grid of more than MaxCustomPhotos changes nothing and returns its count.
int32_t ApplyCustomTemplate(Configuration& config, const CustomTemplateChoice& choice,
                            CustomLayoutValues& values);
