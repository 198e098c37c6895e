#pragma once

#include <QSize>
#include <QtGlobal>

#include <limits>

// The largest picture an edit renders, in pixels (96 MB at three bytes a
// pixel). The zoomed source is the largest picture of an edit, since the
// editor shows it at a display scale of at most 1; a turn may at most double
// it. Within this bound each step renders in well under a second, and the
// frame still covers a small part of any photo the bound admits.
inline constexpr qint64 MaxRenderedPixels = 32'000'000;

// The largest zoom factor, relative to the source, that keeps its picture
// within MaxRenderedPixels; without a source size, no bound.
[[nodiscard]] double MaxZoomFactor(QSize source);

// The largest zoom step, in percent, from the factor `current`: at least 100,
// so a picture already past the bound may stay as it is but grow no more.
[[nodiscard]] int MaxZoomPercent(QSize source, double current);

inline constexpr int UnboundedZoomPercent = std::numeric_limits<int>::max();
