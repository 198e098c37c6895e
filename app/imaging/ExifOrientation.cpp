#include "ExifOrientation.h"

#include "PictureFile.h"
#include "QuarterTurns.h"

#include <QFile>

#include <cstdint>

namespace {

// An APP1 segment is at most 64 KiB and comes before the picture data.
constexpr qint64 HeadBytes = 128 * 1024;
constexpr uint16_t OrientationTag = 0x0112;
constexpr uint16_t ShortType = 3;

// Reads big- or little-endian integers, refusing any read past the end.
class Bytes {
public:
    Bytes(QByteArrayView data, bool bigEndian) : data_(data), big_(bigEndian) {}

    bool read(qsizetype at, int size, uint32_t& value) const
    {
        if (at < 0 || size > data_.size() || at > data_.size() - size)
            return false;
        value = 0;
        for (int i = 0; i < size; ++i) {
            const uint32_t byte = uint8_t(data_[at + (big_ ? i : size - 1 - i)]);
            value = value << 8 | byte;
        }
        return true;
    }

private:
    QByteArrayView data_;
    bool big_;
};

ExifOrientation OrientationInTiff(QByteArrayView tiff)
{
    if (tiff.size() < 8 || (!tiff.startsWith("II") && !tiff.startsWith("MM")))
        return ExifOrientation::Upright;
    const Bytes bytes(tiff, tiff[0] == 'M');
    uint32_t magic = 0, ifd = 0, count = 0;
    if (!bytes.read(2, 2, magic) || magic != 42 || !bytes.read(4, 4, ifd) || !bytes.read(ifd, 2, count))
        return ExifOrientation::Upright;
    for (uint32_t k = 0; k < count; ++k) {
        const qsizetype entry = qsizetype(ifd) + 2 + qsizetype(k) * 12;
        uint32_t tag = 0, type = 0, value = 0;
        if (!bytes.read(entry, 2, tag) || !bytes.read(entry + 2, 2, type))
            break;
        if (tag != OrientationTag)
            continue;
        if (type == ShortType && bytes.read(entry + 8, 2, value) && value >= 1 && value <= 8)
            return ExifOrientation(value);
        break;
    }
    return ExifOrientation::Upright;
}

} // namespace

ExifOrientation ReadExifOrientation(QByteArrayView jpeg)
{
    if (!jpeg.startsWith("\xFF\xD8"))
        return ExifOrientation::Upright;
    const Bytes bytes(jpeg, true);
    qsizetype at = 2;
    uint32_t marker = 0, length = 0;
    while (bytes.read(at, 2, marker) && (marker >> 8) == 0xFF) {
        const uint32_t code = marker & 0xFF;
        if (code == 0xFF) { // fill byte
            ++at;
            continue;
        }
        if (code == 0xDA || code == 0xD9 || !bytes.read(at + 2, 2, length) || length < 2)
            break;
        const QByteArrayView segment = jpeg.sliced(at + 4, std::min<qsizetype>(length - 2, jpeg.size() - at - 4));
        if (code == 0xE1 && segment.startsWith(QByteArrayView("Exif\0\0", 6)))
            return OrientationInTiff(segment.sliced(6));
        at += 2 + qsizetype(length);
    }
    return ExifOrientation::Upright;
}

ExifOrientation ReadExifOrientation(const QString& fileName)
{
    // Opened as every picture is: regular files only, by the name's own bytes.
    QFile file;
    if (!file.open(OpenPictureFile(fileName), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return ExifOrientation::Upright;
    return ReadExifOrientation(QByteArrayView(file.read(HeadBytes)));
}

QImage TurnUpright(QImage stored, ExifOrientation orientation)
{
    using enum ExifOrientation;
    if (orientation == QuarterCcw)
        RotateQuarterCounterClockwise(stored);
    else if (SwapsSides(orientation))
        RotateQuarterClockwise(stored);
    const bool acrossMirror = orientation == Mirrored || orientation == HalfTurn || orientation == Transposed;
    const bool downMirror = orientation == Flipped || orientation == HalfTurn || orientation == Transversed;
    if (acrossMirror || downMirror)
        stored.mirror(acrossMirror, downMirror);
    return stored;
}
