#include "WindowsBitmap.h"

#include "Bitmap24.h"
#include "ColourTransform.h"
#include "PictureFile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>

namespace {

// Qt reads a bitmap into four bytes per pixel before we convert it.
constexpr int ReadLimitMiB = int(MaxPicturePixels * 4 / (1024 * 1024)) + 1;

constexpr int FileHeaderSize = 14;
constexpr int CoreHeaderSize = 12;
constexpr int InfoHeaderSize = 40;
constexpr quint32 Uncompressed = 0;
constexpr quint32 BitFields = 3;

// True when an uncompressed bitmap's rows reach past the end of the file. The
// reader would hand such a picture back with its missing rows uninitialised.
// Anything else is left to the reader to judge.
bool endsBeforeItsRows(QFile& file)
{
    const QByteArray head = file.read(FileHeaderSize + InfoHeaderSize);
    file.seek(0);
    if (head.size() < FileHeaderSize + CoreHeaderSize || !head.startsWith("BM"))
        return false;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const qint64 rowsOffset = qFromLittleEndian<quint32>(bytes + 10);
    const quint32 infoSize = qFromLittleEndian<quint32>(bytes + 14);
    qint64 width = 0;
    qint64 height = 0;
    int bitsPerPixel = 0;
    if (infoSize == CoreHeaderSize) {
        width = qFromLittleEndian<quint16>(bytes + 18);
        height = qFromLittleEndian<quint16>(bytes + 20);
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 24);
    } else if (infoSize >= InfoHeaderSize && head.size() == FileHeaderSize + InfoHeaderSize) {
        const quint32 compression = qFromLittleEndian<quint32>(bytes + 30);
        if (compression != Uncompressed && compression != BitFields)
            return false;
        width = qFromLittleEndian<qint32>(bytes + 18);
        height = std::abs(qint64(qFromLittleEndian<qint32>(bytes + 22)));
        bitsPerPixel = qFromLittleEndian<quint16>(bytes + 28);
    }
    if (width <= 0 || height <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 32)
        return false;
    const qint64 rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    const qint64 available = file.size() - rowsOffset;
    return available < 0 || rowBytes > available / height;
}

constexpr int V5HeaderSize = 124;
constexpr quint32 ProfileEmbedded = 0x4D424544; // 'MBED'

// A V5 header may carry an ICC profile, placed from the header's start on.
EmbeddedProfile ReadBitmapProfile(QFile& file)
{
    EmbeddedProfile profile;
    const QByteArray head = file.read(FileHeaderSize + V5HeaderSize);
    file.seek(0);
    if (head.size() < FileHeaderSize + V5HeaderSize || !head.startsWith("BM"))
        return profile;
    const auto* header = reinterpret_cast<const uchar*>(head.constData()) + FileHeaderSize;
    if (qFromLittleEndian<quint32>(header) < quint32(V5HeaderSize)
        || qFromLittleEndian<quint32>(header + 56) != ProfileEmbedded)
        return profile;
    const qint64 offset = FileHeaderSize + qint64(qFromLittleEndian<quint32>(header + 112));
    const qint64 size = qFromLittleEndian<quint32>(header + 116);
    if (size <= 0 || offset + size > file.size() || !file.seek(offset)) {
        profile.damaged = true;
    } else {
        profile.bytes = file.read(size);
        profile.damaged = profile.bytes.size() != size;
    }
    file.seek(0);
    return profile;
}

void OpenBitmapFile(QFile& file, const QString& fileName)
{
    if (!file.open(OpenPictureFile(fileName), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        throw PictureFileError(fileName, QStringLiteral("无法打开文件"));
}

} // namespace

qint64 WindowsBitmapMemoryNeeded(const QString& fileName)
{
    QFile file;
    OpenBitmapFile(file, fileName);
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    // The reader's picture (up to four bytes a pixel) and its 24-bit copy.
    return qint64(std::max(size.width(), 0)) * std::max(size.height(), 0) * (4 + 3);
}

QImage ReadWindowsBitmap(const QString& fileName, EmbeddedProfile* profile)
{
    QFile file;
    OpenBitmapFile(file, fileName);
    if (profile)
        *profile = ReadBitmapProfile(file);
    if (file.size() == 0)
        throw PictureFileError(fileName, QStringLiteral("文件为空"));
    if (endsBeforeItsRows(file))
        throw PictureFileError(fileName, QStringLiteral("文件比其文件头所写的短，图像不完整"));
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(ReadLimitMiB);
    const QSize size = reader.size();
    CheckPictureSize(fileName, size.width(), size.height());
    QImage bitmap = reader.read();
    if (bitmap.isNull())
        throw PictureFileError(fileName, QStringLiteral("不是有效的BMP图像，或文件已损坏"));
    MakeBitmap24(bitmap);
    return bitmap;
}
