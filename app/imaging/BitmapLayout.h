#pragma once

#include <QIODevice>
#include <QString>

#include <optional>

// Where a Windows bitmap file keeps its pixels, read from its headers the way
// the platform's reader reads them, so that we can tell before it runs whether
// every row it fills will come from the file.
struct BitmapLayout {
    enum class Coding { Plain, RunLength8, RunLength4 };

    qint64 width = 0;
    qint64 height = 0;    // rows, whichever way they are stored
    bool topDown = false; // a negative height in the file
    int bitsPerPixel = 0;
    Coding coding = Coding::Plain;
    qint64 rowsOffset = 0; // from the start of the file
    qint64 rowBytes = 0;   // a stored row of a plain bitmap, padded to 4 bytes
};

// The layout of the bitmap in the device (positioned anywhere; its position is
// lost), or the reason, in Chinese, it cannot be read: a header or coding the
// reader does not know or would read no pixels after, or a size out of range.
struct BitmapCheck {
    std::optional<BitmapLayout> layout;
    QString problem;
};
[[nodiscard]] BitmapCheck CheckBitmapLayout(QIODevice& file);

// Whether every row of a plain bitmap is in the file.
[[nodiscard]] bool PlainRowsAreComplete(qint64 fileSize, const BitmapLayout& layout);

// Whether the run-length coded rows of the bitmap end as the format says they
// end (an end-of-bitmap code, or a line end after the last row) before the
// file does. Rows or pixels it skips on purpose are allowed.
[[nodiscard]] bool RunLengthRowsAreComplete(QIODevice& file, const BitmapLayout& layout);
