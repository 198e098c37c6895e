#include "WindowsBitmap.h"

#include "BitmapLayout.h"
#include "Bitmap24.h"
#include "PictureFile.h"

#include <QFile>
#include <QImageReader>

namespace {

// Qt reads a bitmap into four bytes per pixel before we convert it.
constexpr int ReadLimitMiB = int(MaxPicturePixels * 4 / (1024 * 1024)) + 1;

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

QImage ReadWindowsBitmap(const QString& fileName)
{
    QFile file;
    OpenBitmapFile(file, fileName);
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
