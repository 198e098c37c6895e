#include "Bitmap24.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

namespace {

// A camera picture is tens of megabytes: asked for before its first touch,
// huge pages cost one fault per 2 MiB instead of one per 4 KiB, and spare the
// address cache in the turns, which walk the rows crosswise.
void adviseHugePages(QImage& bitmap)
{
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t HugePage = std::uintptr_t(2) << 20;
    const auto start = reinterpret_cast<std::uintptr_t>(bitmap.bits());
    const std::uintptr_t begin = (start + HugePage - 1) & ~(HugePage - 1);
    const std::uintptr_t end = (start + std::uintptr_t(bitmap.sizeInBytes())) & ~(HugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)bitmap;
#endif
}

} // namespace

QImage NewBitmap24(int width, int height)
{
    if (width <= 0 || height <= 0)
        return {};
    QImage bitmap(width, height, Bitmap24Format);
    if (bitmap.isNull())
        throw std::bad_alloc();
    adviseHugePages(bitmap);
    return bitmap;
}

QImage NewBitmap24(int width, int height, const QColor& colour)
{
    QImage bitmap = NewBitmap24(width, height);
    bitmap.fill(colour);
    return bitmap;
}

void MakeBitmap24(QImage& bitmap)
{
    if (bitmap.format() == Bitmap24Format || bitmap.isNull())
        return;
    bitmap.convertTo(Bitmap24Format);
    if (bitmap.format() != Bitmap24Format)
        throw std::bad_alloc();
}

QImage Bitmap24Copy(const QImage& bitmap)
{
    QImage copy = bitmap;
    MakeBitmap24(copy);
    return copy;
}
