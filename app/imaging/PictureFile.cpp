#include "PictureFile.h"

#include "ColourTransform.h"
#include "ExifOrientation.h"
#include "JpegDecoder.h"
#include "WindowsBitmap.h"

#include "FileNameCodec.h"
#include "RegularFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <new>

PictureFileError::PictureFileError(const QString& fileName, const QString& reason)
    : std::runtime_error(QStringLiteral("无法读取图像“%1”：%2").arg(ShownFileName(fileName), reason).toStdString())
{
}

void CheckPictureSize(const QString& fileName, qint64 width, qint64 height, qint64 fileBytes)
{
    width = std::abs(width);
    height = std::abs(height);
    const qint64 pixels = width * height;
    if (pixels > MaxPicturePixels)
        throw PictureFileError(fileName, QStringLiteral("图像为%1 × %2像素，超过%3百万像素")
                                             .arg(width)
                                             .arg(height)
                                             .arg(MaxPicturePixels / 1'000'000));
    if (pixels > FreePicturePixels && pixels / MaxPixelsPerFileByte > fileBytes)
        throw PictureFileError(fileName, QStringLiteral("图像为%1 × %2像素，文件却只有%3字节，数据不足以构成完整图像")
                                             .arg(width)
                                             .arg(height)
                                             .arg(fileBytes));
}

int OpenPictureFile(const QString& fileName)
{
    const RegularFile file = OpenRegularFile(fileName);
    switch (file.problem) {
    case FileProblem::None:
        return file.fd;
    case FileProblem::Missing:
        throw PictureFileError(fileName, QStringLiteral("文件不存在"));
    case FileProblem::NotRegular:
        throw PictureFileError(fileName, QStringLiteral("不是普通文件"));
    case FileProblem::Unreadable:
        break;
    }
    throw PictureFileError(fileName, file.error == EACCES ? QStringLiteral("没有读取权限")
                                                          : QStringLiteral("无法打开文件"));
}

bool IsWindowsBitmapName(const QString& fileName)
{
    return QFileInfo(fileName).suffix().compare(QLatin1String("bmp"), Qt::CaseInsensitive) == 0;
}

namespace {

// A camera's photo as it is meant to be seen, turned by its Exif orientation.
QImage DecodeUprightJpeg(const QString& fileName, QSize minimumSize, EmbeddedProfile* profile)
{
    const ExifOrientation orientation = ReadExifOrientation(fileName);
    const QSize stored = SwapsSides(orientation) ? minimumSize.transposed() : minimumSize;
    return TurnUpright(DecodeJpegFile(fileName, stored, profile), orientation);
}

} // namespace

void LoadPictureFile(QImage& bitmap, const QString& fileName, QSize minimumSize, QString* finding)
{
    try {
        EmbeddedProfile profile;
        QImage picture = IsWindowsBitmapName(fileName) ? ReadWindowsBitmap(fileName, &profile)
                                                       : DecodeUprightJpeg(fileName, minimumSize, &profile);
        if (!ConvertEmbeddedToSrgb(picture, profile) && finding)
            *finding = QStringLiteral("图像“%1”的颜色配置文件（ICC）已损坏，已按 sRGB 读取。").arg(ShownFileName(fileName));
        bitmap = std::move(picture);
    } catch (const std::bad_alloc&) {
        throw PictureFileError(fileName, QStringLiteral("内存不足"));
    }
}

qint64 PictureMemoryNeeded(const QString& fileName, QSize minimumSize)
{
    try {
        return IsWindowsBitmapName(fileName) ? WindowsBitmapMemoryNeeded(fileName)
                                             : JpegMemoryNeeded(fileName, minimumSize);
    } catch (const std::exception&) {
        return 0;
    }
}
