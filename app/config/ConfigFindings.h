#pragma once

#include "ConfigRecords.h"

#include <QStringList>

// Checks of the loaded lists that keep a slip in a hand-edited file from
// becoming a huge picture or a page with a hole. Each adds what it finds, in
// Chinese, to `findings`.

// No ID type or paper is larger than this either way.
inline constexpr int32_t MaxSizeMm = 1000;

// An oversized entry keeps its number but becomes empty and hidden (sizes 0,
// NotShow "true"), so templates that name it are caught below.
void LeaveOutOversizedIdTypes(QList<TIDType>& idTypes, QStringList& findings);
void LeaveOutOversizedPapers(QList<TPaperType>& papers, QStringList& findings);

// Photo positions whose PIC_NO names no ID type with a size.
void ReportPhotosWithoutIdType(const QList<TTemplate>& templates, const QList<TIDType>& idTypes,
                               QStringList& findings);

// Templates with a frame larger than their page are removed from the list.
void LeaveOutFramesLargerThanPage(QList<TTemplate>& templates, QStringList& findings);

// Start-up shows this many findings at most; a last line counts the rest.
inline constexpr int MaxShownFindings = 300;
void KeepFirstFindings(QStringList& findings);

// Whether the ID type has a size, so a photo position of it can hold a photo.
[[nodiscard]] inline bool HasSize(const TIDType& type)
{
    return type.Width > 0 && type.Height > 0;
}
