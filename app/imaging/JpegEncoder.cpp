#include "JpegEncoder.h"

#include <QImage>
#include <QSysInfo>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <jpeglib.h>

namespace {

// The layouts libjpeg-turbo reads as they are; any other is copied to RGB888 first.
J_COLOR_SPACE ColourSpaceOf(QImage::Format format)
{
    switch (format) {
    case QImage::Format_RGB888:
        return JCS_RGB;
    case QImage::Format_BGR888:
        return JCS_EXT_BGR;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        return QSysInfo::ByteOrder == QSysInfo::LittleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
    default:
        return JCS_UNKNOWN;
    }
}

// error_exit must not return: it jumps back to EncodeJpeg, which throws.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char text[JMSG_LENGTH_MAX];
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->text);
    std::longjmp(errors->jump, 1);
}

// Runs the compression; no object with a destructor lives across setjmp.
bool compress(const QImage& rows, int quality, const QByteArray& iccProfile, int dotsPerInch,
              unsigned char** out, unsigned long* size, ErrorManager& errors)
{
    jpeg_compress_struct info{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jumpBack;
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = JDIMENSION(rows.width());
    info.image_height = JDIMENSION(rows.height());
    info.in_color_space = ColourSpaceOf(rows.format());
    info.input_components = rows.depth() / 8;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (dotsPerInch > 0) {
        info.density_unit = 1;
        info.X_density = info.Y_density = UINT16(std::min(dotsPerInch, 65535));
    }
    jpeg_start_compress(&info, TRUE);
    if (!iccProfile.isEmpty())
        jpeg_write_icc_profile(&info, reinterpret_cast<const JOCTET*>(iccProfile.constData()),
                               unsigned(iccProfile.size()));
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rows.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace

QByteArray EncodeJpeg(const QImage& picture, int quality, const QByteArray& iccProfile, int dotsPerInch)
{
    if (picture.isNull())
        throw std::runtime_error("JPEG: empty picture");
    const QImage rows =
        ColourSpaceOf(picture.format()) == JCS_UNKNOWN ? picture.convertToFormat(QImage::Format_RGB888) : picture;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    ErrorManager errors{};
    const bool done = compress(rows, quality, iccProfile, dotsPerInch, &out, &size, errors);
    QByteArray bytes;
    if (done)
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
    std::free(out);
    if (!done)
        throw std::runtime_error(std::string("JPEG: ") + errors.text);
    return bytes;
}
