/*
 * Splits a picture into blocks of whole rows and converts one block at a time. BlockLayout does
 * the arithmetic, DibRows finds each stored row, and ConvertBlock joins them.
 */
#include "ImageBlocks.h"

#include "ModePage.h"
#include "YCbCrRow.h"

namespace mv820 {

// Width 5, height 20 and capacity 100 give 11 bytes per row, 9 lines per block and 3 blocks, the
// last with 2 lines. The height must be at least 1 and the capacity at least one row.
BlockLayout::BlockLayout(uint32_t width, uint32_t height, uint32_t capacity)
    : width(width),
      height(height),
      rowBytes(PrinterRowBytes(width)),
      linesPerBlock(capacity / rowBytes),
      blockCount((height - 1) / linesPerBlock + 1)
{
}

uint32_t BlockLayout::linesIn(uint32_t block) const
{
    return block < blockCount ? linesPerBlock : height - (blockCount - 1) * linesPerBlock;
}

// A width of 5 needs 15 bytes and is stored in 16.
size_t StoredRowBytes(uint32_t width) { return (3 * size_t(width) + 3) / 4 * 4; }

// Width and height are the low 16 bits of the header's, the height without sign.
DibRows::DibRows(const BITMAPINFOHEADER& header, const uint8_t* bits)
    : bits_(bits),
      width_(uint32_t(header.biWidth) & 0xFFFF),
      height_(uint32_t(header.biHeight < 0 ? -int64_t(header.biHeight) : header.biHeight) & 0xFFFF),
      stride_(StoredRowBytes(width_)),
      bottomUp_(header.biHeight > 0)
{
}

DibRows::DibRows(const BITMAPINFOHEADER* header)
    : DibRows(*header, reinterpret_cast<const uint8_t*>(header) + sizeof(BITMAPINFOHEADER))
{
}

const uint8_t* DibRows::row(uint32_t pictureRow) const
{
    // A bottom-up picture of 20 rows keeps its top row at stored index 19.
    const uint32_t stored = bottomUp_ ? height_ - 1 - pictureRow : pictureRow;
    return bits_ + stored * stride_;
}

size_t ConvertBlock(const DibRows& rows, const BlockLayout& layout, uint32_t block, uint8_t* out)
{
    const uint32_t first = (block - 1) * layout.linesPerBlock;
    const uint32_t lines = layout.linesIn(block);
    for (uint32_t i = 0; i < lines; ++i)
        ConvertRowToYCbCr(rows.row(first + i), layout.width, out + size_t(i) * layout.rowBytes);
    return size_t(lines) * layout.rowBytes;
}

} // namespace mv820
