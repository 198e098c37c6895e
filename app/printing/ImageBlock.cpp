#include "ImageBlock.h"

#include "PageDib.h"

#include <new>

ImageBlock::~ImageBlock()
{
    release();
}

void ImageBlock::assign(const QImage& page)
{
    release();
    const std::size_t bytes = PackedDibSize(page.width(), page.height());
    HGLOBAL block = GlobalAlloc(0, bytes);
    auto* memory = static_cast<std::uint8_t*>(block ? GlobalLock(block) : nullptr);
    if (!memory) {
        GlobalFree(block);
        throw std::bad_alloc();
    }
    WritePackedDib(page, memory);
    GlobalUnlock(block);
    handle_ = block;
    width_ = page.width();
    height_ = page.height();
}

void ImageBlock::release()
{
    if (handle_)
        GlobalFree(handle_);
    handle_ = nullptr;
    width_ = height_ = 0;
}
