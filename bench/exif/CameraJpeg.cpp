#include "CameraJpeg.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>

#include <jpeglib.h>

namespace {

// One row of a picture with gradients, stripes and sensor-like noise.
void FillRow(std::vector<JSAMPLE>& row, int y, int width, std::minstd_rand& random)
{
    std::uniform_int_distribution<int> noise(-28, 28);
    for (int x = 0; x < width; ++x) {
        const int base = (x * 255 / width + y * 255 / 3000 + ((x / 37 + y / 23) % 2) * 40) % 256;
        for (int c = 0; c < 3; ++c)
            row[3 * x + c] = JSAMPLE(std::clamp(base + c * 30 + noise(random), 0, 255));
    }
}

void Compress(jpeg_compress_struct& cinfo, int width, int height, int quality, unsigned seed,
              const std::vector<std::uint8_t>* tiff)
{
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    cinfo.write_JFIF_header = FALSE;  // cameras put their Exif APP1 first
    jpeg_start_compress(&cinfo, TRUE);
    if (tiff) {
        std::vector<JOCTET> app1 = {'E', 'x', 'i', 'f', 0, 0};
        app1.insert(app1.end(), tiff->begin(), tiff->end());
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, app1.data(), unsigned(app1.size()));
    }
    std::minstd_rand random(seed);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        FillRow(row, int(cinfo.next_scanline), width, random);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
}

}  // namespace

bool WriteCameraJpeg(const std::string& path, int width, int height,
                     const std::vector<std::uint8_t>& tiff, unsigned seed)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    Compress(cinfo, width, height, 95, seed, &tiff);
    jpeg_destroy_compress(&cinfo);
    return std::fclose(file) == 0;
}

std::vector<std::uint8_t> EncodeThumbnail(int width, int height)
{
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    Compress(cinfo, width, height, 80, 7, nullptr);
    jpeg_destroy_compress(&cinfo);
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}
