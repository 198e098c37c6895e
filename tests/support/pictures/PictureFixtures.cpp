/*
 * Encodes the JPEG and Windows bitmap fixtures into bytes in memory. For a JPEG, libjpeg
 * compresses rows filled from the pixel callback, which must be set, and the ICC segments go in
 * between the start of compression and the first row, where libjpeg accepts extra markers. A
 * bitmap is put together field by field from the settings as given, so its headers can also
 * contradict its data.
 */
#include "PictureFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

void JpegFixture::writeIccSegments(jpeg_compress_struct* info) const
{
    // Rounded up so that the segments cover the whole profile: 10 bytes over 3 segments go as 4, 4
    // and 2. The max avoids a division by zero when iccSegments is 0, and the loop then writes
    // nothing.
    const qsizetype part = (iccProfile.size() + iccSegments - 1) / std::max(1, iccSegments);
    for (int n = 0; n < iccSegments && !iccProfile.isEmpty(); ++n) {
        QByteArray segment("ICC_PROFILE", 12); // with its terminating zero
        segment += char(n + 1);
        segment += char(iccSegments);
        segment += iccProfile.mid(n * part, part);
        jpeg_write_marker(info, JPEG_APP0 + 2, reinterpret_cast<const JOCTET*>(segment.constData()),
                          unsigned(segment.size()));
    }
}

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
        // Must follow jpeg_set_colorspace, which turns this flag on for CMYK.
        info.write_Adobe_marker = adobeMarker;
    }
    info.arith_code = arithmetic;
    if (progressive)
        jpeg_simple_progression(&info);
    // libjpeg keeps only a pointer to this script, so it is declared outside the if to live until
    // compression is finished.
    std::vector<jpeg_scan_info> scans(std::size_t(info.num_components));
    if (scanPerComponent) {
        for (int c = 0; c < info.num_components; ++c)
            scans[std::size_t(c)] = {1, {c}, 0, DCTSIZE2 - 1, 0, 0};
        info.scan_info = scans.data();
        info.num_scans = info.num_components;
    }
    jpeg_start_compress(&info, TRUE);
    writeIccSegments(&info);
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
    // jpeg_mem_dest was given no buffer, so libjpeg allocated one that the caller must free, after
    // the copy above.
    free(buffer);
    return bytes;
}

QByteArray JpegWithFirstScans(const QByteArray& jpeg, int keep)
{
    // FF DA starts a scan. With keep = 1 the loop stops at the second one, and cutting there
    // leaves one scan; the file must hold more than keep scans.
    qsizetype scan = -1;
    for (int n = 0; n <= keep; ++n)
        scan = jpeg.indexOf("\xFF\xDA", scan + 1);
    return jpeg.left(scan) + "\xFF\xD9";
}

QByteArray BitmapFixture::encode() const
{
    // Appends the lowest byte first; a height of -4 becomes FC FF FF FF.
    const auto le = [](QByteArray& out, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.append(char((value >> (8 * i)) & 0xFF));
    };
    QByteArray info;
    le(info, quint32(headerSize), 4);
    if (headerSize == 12) {
        le(info, quint32(width), 2);
        le(info, quint32(height), 2);
        le(info, 1, 2);
        le(info, quint32(bitsPerPixel), 2);
    } else {
        le(info, quint32(width), 4);
        le(info, quint32(height), 4);
        le(info, 1, 2);
        le(info, quint32(bitsPerPixel), 2);
        le(info, quint32(compression), 4);
        le(info, quint32(rows.size()), 4);
        le(info, 2835, 4);
        le(info, 2835, 4);
        le(info, quint32(paletteSize), 4);
        le(info, 0, 4);
        // A header longer than 40 bytes takes mask bytes from offset 40 and zeros for the rest; a
        // shorter one is cut to its size.
        info.append(masks.left(std::max(0, headerSize - 40)));
        info.resize(headerSize, '\0');
    }
    if (headerSize < 108)
        info.append(masks);
    for (int i = 0; i < paletteSize; ++i) {
        // Stored as blue, green, red, with a fourth zero byte except after a 12-byte header. Red
        // wraps from index 16 on, so entry 17 has 16.
        info.append(char(7)).append(char(255 - i)).append(char(i * 16));
        if (headerSize != 12)
            info.append('\0');
    }
    // The file header takes 14 bytes, so with a 40-byte header and no masks or palette the rows
    // start at 54.
    const qint64 offset = rowsOffset >= 0 ? rowsOffset : 14 + info.size();
    QByteArray file("BM");
    le(file, quint32(14 + info.size() + rows.size()), 4);
    le(file, 0, 4);
    le(file, quint32(offset), 4);
    return file + info + rows;
}
