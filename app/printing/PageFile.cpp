#include "PageFile.h"

#include "ColourTransform.h"
#include "JpegFileName.h"
#include "JpegEncoder.h"
#include "PageDib.h"

#include <QSaveFile>

#include <stdexcept>

namespace {

constexpr int FileHeaderBytes = 14;

// A BMP file is a 14-byte file header followed by the packed DIB.
QByteArray BitmapFileBytes(const QImage& page)
{
    const std::size_t dibBytes = PackedDibSize(page.width(), page.height());
    QByteArray bytes(qsizetype(FileHeaderBytes + dibBytes), '\0');
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    const auto put32 = [data](int at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            data[at + i] = std::uint8_t(value >> (8 * i));
    };
    data[0] = 'B';
    data[1] = 'M';
    put32(2, std::uint32_t(bytes.size()));
    put32(10, FileHeaderBytes + 40); // where the rows start
    WritePackedDib(page, data + FileHeaderBytes);
    return bytes;
}

[[noreturn]] void Fail(const QString& fileName, const QString& reason)
{
    throw std::runtime_error(
        QStringLiteral("无法保存文件 %1：%2").arg(fileName, reason).toStdString());
}

} // namespace

PageFileChoice ResolvePageFile(const QString& typed, PageFileFormat filter)
{
    if (typed.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        return {typed, PageFileFormat::Bitmap};
    if (HasJpegEnding(typed))
        return {typed, PageFileFormat::Jpeg};
    return {typed + (filter == PageFileFormat::Bitmap ? QStringLiteral(".bmp") : QStringLiteral(".jpg")), filter};
}

void SavePageFile(const QImage& page, const QString& fileName, PageFileFormat format)
{
    const QByteArray bytes =
        format == PageFileFormat::Bitmap ? BitmapFileBytes(page) : EncodeJpeg(page, 90, SrgbProfileBytes());
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        Fail(fileName, file.errorString());
    if (file.write(bytes) != bytes.size())
        Fail(fileName, file.errorString());
    if (!file.commit())
        Fail(fileName, file.errorString());
}
