// libFuzzer entry: any bytes, read as a photograph from memory.
#include "ReadExifParam.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ExifParam record{};
    exif::ReadExifParam(data, size, &record);
    return 0;
}
