#include "WindowsBitmap.h"

#include "BitmapLayout.h"
#include "Bitmap24.h"
#include "ColourTransform.h"
#include "PictureFile.h"

#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace {

// Qt reads a bitmap into four bytes per pixel before we convert it.
constexpr int ReadLimitMiB = int(MaxPicturePixels * 4 / (1024 * 1024)) + 1;

constexpr int FileHeaderSize = 14;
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

// The layout of a bitmap whose every row the reader will find in the file.
BitmapLayout TrustedLayout(QFile& file, const QString& fileName)
{
    if (file.size() == 0)
        throw PictureFileError(fileName, QStringLiteral("文件为空"));
    const BitmapCheck check = CheckBitmapLayout(file);
    if (!check.layout)
        throw PictureFileError(fileName, check.problem);
    const BitmapLayout& layout = *check.layout;
    CheckPictureSize(fileName, layout.width, layout.height, file.size());
    const bool complete = layout.coding == BitmapLayout::Coding::Plain ? PlainRowsAreComplete(file.size(), layout)
                                                                       : RunLengthRowsAreComplete(file, layout);
    if (!complete)
        throw PictureFileError(fileName, QStringLiteral("文件比其文件头所写的短，图像不完整"));
    file.seek(0);
    return layout;
}

// Run-length coded rows may skip pixels on purpose; the reader leaves those as
// it found them, so they start as palette colour 0, as the format's writers
// expect of a background.
QImage ReadRunLengthBitmap(QImageReader& reader, const BitmapLayout& layout)
{
    QImage bitmap(int(layout.width), int(layout.height), QImage::Format_Indexed8);
    if (bitmap.isNull())
        throw std::bad_alloc();
    bitmap.fill(0);
    const uchar* const prefilled = bitmap.constBits();
    if (!reader.read(&bitmap))
        return {};
    if (bitmap.constBits() != prefilled)
        return {}; // read into pixels of its own, which we did not fill
    return bitmap;
}

} // namespace

qint64 WindowsBitmapMemoryNeeded(const QString& fileName)
{
    QFile file;
    OpenBitmapFile(file, fileName);
    const BitmapCheck check = CheckBitmapLayout(file);
    if (!check.layout)
        return 0;
    // The reader's picture (up to four bytes a pixel) and its 24-bit copy.
    return check.layout->width * check.layout->height * (4 + 3);
}

QImage ReadWindowsBitmap(const QString& fileName, EmbeddedProfile* profile)
{
    QFile file;
    OpenBitmapFile(file, fileName);
    if (profile)
        *profile = ReadBitmapProfile(file);
    const BitmapLayout layout = TrustedLayout(file, fileName);
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    reader.setAllocationLimit(ReadLimitMiB);
    QImage bitmap = layout.coding == BitmapLayout::Coding::Plain ? reader.read() : ReadRunLengthBitmap(reader, layout);
    if (bitmap.isNull() || bitmap.width() != layout.width || bitmap.height() != layout.height)
        throw PictureFileError(fileName, QStringLiteral("不是有效的BMP图像，或文件已损坏"));
    MakeBitmap24(bitmap);
    return bitmap;
}
