#pragma once

#include "MV820API.h"

#include <QImage>

// A global memory block of the printer library holding a page as a packed
// DIB. Freed by the destructor: keep it until TA_ClosePrinter has returned,
// since the library reads it until the job ends.
class ImageBlock {
public:
    ImageBlock() = default;
    ~ImageBlock();
    ImageBlock(const ImageBlock&) = delete;
    ImageBlock& operator=(const ImageBlock&) = delete;

    // Replaces the block by one holding `page`. Throws std::bad_alloc.
    void assign(const QImage& page);

    [[nodiscard]] HGLOBAL handle() const { return handle_; }
    [[nodiscard]] int width() const { return width_; }
    [[nodiscard]] int height() const { return height_; }

private:
    void release();

    HGLOBAL handle_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};
