#include "TestPhoto.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include <cups/raster.h>
#include <fcntl.h>
#include <jpeglib.h>
#include <unistd.h>

namespace framewise::test {

Rgb PhotoColour(int x, int y, int width, int height)
{
    if (y < height / 4)
        return Green;
    return x < width / 2 ? Red : Blue;
}

void WritePhotoJpeg(const std::filesystem::path& path, int width, int height)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = PhotoColour(x, y, width, height);
            std::memcpy(&row[size_t(x) * 3], c.data(), 3);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void WritePhotoPwgRaster(const std::filesystem::path& path, const char* media)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    cups_raster_t* raster = fd < 0 ? nullptr : cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
    cups_page_header2_t header{};
    if (!raster || !cupsRasterInitPWGHeader(&header, pwgMediaForPWG(media), "srgb_8", 300, 300, "one-sided", nullptr) ||
        !cupsRasterWriteHeader2(raster, &header))
        throw std::runtime_error("cannot write " + path.string());
    const int width = int(header.cupsWidth);
    const int height = int(header.cupsHeight);
    std::vector<uint8_t> row(header.cupsBytesPerLine);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb c = PhotoColour(x, y, width, height);
            std::memcpy(&row[size_t(x) * 3], c.data(), 3);
        }
        cupsRasterWritePixels(raster, row.data(), unsigned(row.size()));
    }
    cupsRasterClose(raster);
    close(fd);
}

void WritePwgRasterHeader(const std::filesystem::path& path, unsigned width, unsigned height, unsigned lines)
{
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    cups_raster_t* raster = fd < 0 ? nullptr : cupsRasterOpen(fd, CUPS_RASTER_WRITE_PWG);
    cups_page_header2_t header{};
    if (!raster ||
        !cupsRasterInitPWGHeader(&header, pwgMediaForPWG("na_index-4x6_4x6in"), "srgb_8", 300, 300, "one-sided",
                                 nullptr))
        throw std::runtime_error("cannot write " + path.string());
    header.cupsWidth = width;
    header.cupsHeight = height;
    header.cupsBytesPerLine = width * 3;
    if (!cupsRasterWriteHeader2(raster, &header))
        throw std::runtime_error("cannot write " + path.string());
    const std::vector<uint8_t> row(header.cupsBytesPerLine, 128);
    for (unsigned y = 0; y < lines; ++y)
        cupsRasterWritePixels(raster, const_cast<uint8_t*>(row.data()), unsigned(row.size()));
    cupsRasterClose(raster);
    close(fd);
}

Bitmap ReadBitmap(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
    Bitmap bitmap;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return bitmap;
    int32_t width = 0, height = 0;
    uint32_t offset = 0;
    uint16_t bits = 0;
    std::memcpy(&offset, &bytes[10], 4);
    std::memcpy(&width, &bytes[18], 4);
    std::memcpy(&height, &bytes[22], 4);
    std::memcpy(&bits, &bytes[28], 2);
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    const int rows = std::abs(height);
    if (bits != 24 || width <= 0 || bytes.size() < offset + stride * size_t(rows))
        return bitmap;
    bitmap.width = width;
    bitmap.height = rows;
    bitmap.bgr.resize(size_t(width) * size_t(rows) * 3);
    for (int y = 0; y < rows; ++y) {
        const int source = height > 0 ? rows - 1 - y : y;
        std::memcpy(&bitmap.bgr[size_t(y) * size_t(width) * 3], &bytes[offset + size_t(source) * stride],
                    size_t(width) * 3);
    }
    return bitmap;
}

}  // namespace framewise::test
