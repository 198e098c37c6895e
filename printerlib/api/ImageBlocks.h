#pragma once

#include "MV820API.h"

#include <cstddef>
#include <cstdint>

namespace mv820 {

// How a picture of width x height pixels splits into data blocks of whole
// converted rows, each at most `capacity` bytes.
struct BlockLayout {
    BlockLayout(uint32_t width, uint32_t height, uint32_t capacity);

    uint32_t width;
    uint32_t height;
    uint32_t rowBytes;       // converted bytes per row
    uint32_t linesPerBlock;
    uint32_t blockCount;

    // Rows in block `block`, counted from 1.
    uint32_t linesIn(uint32_t block) const;
};

// Bytes of a stored 24-bit DIB row: 3 per pixel, padded to a multiple of 4.
size_t StoredRowBytes(uint32_t width);

// The rows of a packed 24-bit DIB in picture order, top row first.
class DibRows {
public:
    // `header` starts the packed DIB; rows follow it at once.
    explicit DibRows(const BITMAPINFOHEADER* header);
    // `bits` holds the rows of a DIB with this header.
    DibRows(const BITMAPINFOHEADER& header, const uint8_t* bits);

    uint32_t width() const { return width_; }
    uint32_t height() const { return height_; }
    // Bytes the DIB needs for its header and rows.
    size_t packedBytes() const { return sizeof(BITMAPINFOHEADER) + stride_ * height_; }
    const uint8_t* row(uint32_t pictureRow) const;

private:
    const uint8_t* bits_;
    uint32_t width_;
    uint32_t height_;
    size_t stride_;
    bool bottomUp_;
};

// Converts the rows of block `block` (from 1) into `out`, one after another.
// Returns the bytes written.
size_t ConvertBlock(const DibRows& rows, const BlockLayout& layout, uint32_t block, uint8_t* out);

} // namespace mv820
