#pragma once

#include <QImage>

#include <algorithm>
#include <thread>

// Runs work(firstRow, endRow) over the bitmap's rows, split between two threads
// when the bitmap is large enough for a second thread to pay for itself.
template <typename Work>
void ForRowBands(const QImage& bitmap, Work&& work)
{
    constexpr qsizetype SplitBytes = 1 << 20;
    const int rows = bitmap.height();
    if (bitmap.sizeInBytes() < SplitBytes || std::thread::hardware_concurrency() < 2) {
        work(0, rows);
        return;
    }
    const int middle = rows / 2;
    std::thread second([&] { work(middle, rows); });
    work(0, middle);
    second.join();
}
