// libFuzzer entry: any bytes as a picture file, a bitmap when they start with
// "BM" and a JPEG otherwise. Each file is loaded twice with fresh memory filled
// with different bytes: a picture that differs took pixels from memory, not
// from the file.
#include "PictureFile.h"

#include <QFile>
#include <QImage>

#include <sanitizer/allocator_interface.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace {

std::atomic<int> heapFill{-1};

void fillAllocation(const volatile void* pointer, std::size_t size)
{
    const int fill = heapFill.load(std::memory_order_relaxed);
    if (fill >= 0)
        std::memset(const_cast<void*>(pointer), fill, size);
}

void ignoreFree(const volatile void*) {}

const bool hooked = __sanitizer_install_malloc_and_free_hooks(fillAllocation, ignoreFree) != 0;

// Pictures above this take long to load and add nothing the small ones lack.
constexpr qint64 MaxMemory = qint64(32) << 20;

struct Load {
    QImage picture;
    std::string error;
};

Load LoadWithHeapFilled(const QString& path, int fill)
{
    Load load;
    heapFill = fill;
    try {
        LoadPictureFile(load.picture, path);
    } catch (const PictureFileError& error) {
        load.error = error.what();
    }
    heapFill = -1;
    return load;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const bool bitmap = size >= 2 && data[0] == 'B' && data[1] == 'M';
    static const QString folder = QStringLiteral("/dev/shm/framewise-fuzz-%1").arg(::getpid());
    const QString path = folder + (bitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        std::abort();
    file.close();
    if (!hooked || PictureMemoryNeeded(path) > MaxMemory)
        return 0;
    const Load first = LoadWithHeapFilled(path, 0x11);
    const Load second = LoadWithHeapFilled(path, 0xEE);
    if (first.error != second.error || first.picture != second.picture) {
        std::fprintf(stderr, "two loads differ: pixels from memory, not the file (%s | %s)\n", first.error.c_str(),
                     second.error.c_str());
        std::abort();
    }
    return 0;
}
