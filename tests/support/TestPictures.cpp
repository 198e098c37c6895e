#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

QByteArray JpegFixture::encode() const
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);

    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = input == JCS_GRAYSCALE ? 1 : input == JCS_CMYK ? 4 : 3;
    info.in_color_space = input;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (input == JCS_CMYK) {
        jpeg_set_colorspace(&info, JCS_CMYK);
        info.write_Adobe_marker = adobeMarker;
    }
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width * info.input_components));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto components = pixel(x, y);
            for (int c = 0; c < info.input_components; ++c)
                row[std::size_t(x * info.input_components + c)] = components[std::size_t(c)];
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), qsizetype(size));
    free(buffer);
    return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

Pixel Bgr(const QImage& bitmap, int x, int y)
{
    const uchar* pixel = bitmap.constScanLine(y) + 3 * x;
    return {pixel[0], pixel[1], pixel[2]};
}

QImage Filled(int width, int height, QRgb colour)
{
    QImage bitmap(width, height, QImage::Format_RGB32);
    bitmap.fill(colour);
    return bitmap;
}

QImage OnePixel(Pixel bgr)
{
    QImage picture(1, 1, QImage::Format_BGR888);
    picture.setPixelColor(0, 0, QColor(bgr[2], bgr[1], bgr[0]));
    return picture;
}
