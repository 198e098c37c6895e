#include "LargePictures.h"

#include <QFile>
#include <QtEndian>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include <jpeglib.h>

void WriteProgressiveJpeg(const QString& path, int width, int height)
{
    std::FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        throw std::runtime_error("cannot write " + path.toStdString());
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
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[std::size_t(x) * 3] = JSAMPLE(x * 255 / width);
            row[std::size_t(x) * 3 + 1] = JSAMPLE(y * 255 / height);
            row[std::size_t(x) * 3 + 2] = JSAMPLE((x ^ y) & 0xFF);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

void WriteRle8Bitmap(const QString& path, int width, int height)
{
    QByteArray pixels;
    for (int y = 0; y < height; ++y) {
        const char index = char(y * 256 / height);
        for (int left = width; left > 0; left -= 255)
            pixels += QByteArray(1, char(std::min(left, 255))) + index;
        pixels += QByteArray("\0\0", 2); // end of row
    }
    pixels += QByteArray("\0\1", 2); // end of picture

    constexpr int HeadersSize = 14 + 40 + 256 * 4;
    QByteArray bytes(HeadersSize, '\0');
    auto* header = reinterpret_cast<uchar*>(bytes.data());
    header[0] = 'B';
    header[1] = 'M';
    qToLittleEndian<quint32>(quint32(HeadersSize + pixels.size()), header + 2);
    qToLittleEndian<quint32>(HeadersSize, header + 10);
    qToLittleEndian<quint32>(40, header + 14);
    qToLittleEndian<qint32>(width, header + 18);
    qToLittleEndian<qint32>(height, header + 22);
    qToLittleEndian<quint16>(1, header + 26);
    qToLittleEndian<quint16>(8, header + 28);
    qToLittleEndian<quint32>(1, header + 30); // RLE8
    qToLittleEndian<quint32>(quint32(pixels.size()), header + 34);
    qToLittleEndian<quint32>(256, header + 46);
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            header[54 + i * 4 + c] = uchar(c == 1 ? i : 255 - i);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes + pixels) != bytes.size() + pixels.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
