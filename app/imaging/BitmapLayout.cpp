#include "BitmapLayout.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

constexpr qint64 FileHeaderSize = 14;
constexpr quint32 CoreHeaderSize = 12;
constexpr quint32 InfoHeaderSize = 40;
constexpr quint32 Os2HeaderSize = 64;
constexpr quint32 V4HeaderSize = 108;
constexpr quint32 V5HeaderSize = 124;
constexpr quint32 Plain = 0;
constexpr quint32 RunLength8 = 1;
constexpr quint32 RunLength4 = 2;
constexpr quint32 BitFields = 3;
constexpr qint64 MaxReaderPixels = qint64(16384) * 16384; // the platform reader's own limit

// The fields of the headers the reader goes by.
struct Header {
    qint64 rowsOffset = 0;
    quint32 size = 0;
    qint64 width = 0;
    qint64 height = 0;
    int planes = 0;
    int bitsPerPixel = 0;
    quint32 compression = Plain;
    quint32 coloursUsed = 0;
};

template <typename T>
T At(const QByteArray& bytes, int offset)
{
    return qFromLittleEndian<T>(bytes.constData() + offset);
}

QString ReadHeader(QIODevice& file, Header& header)
{
    file.seek(0);
    const QByteArray bytes = file.read(FileHeaderSize + InfoHeaderSize);
    if (bytes.size() < FileHeaderSize + 4 || !bytes.startsWith("BM"))
        return QStringLiteral("不是有效的BMP图像，或文件已损坏");
    header.rowsOffset = At<quint32>(bytes, 10);
    header.size = At<quint32>(bytes, 14);
    const bool core = header.size == CoreHeaderSize;
    if (!core && header.size != InfoHeaderSize && header.size != Os2HeaderSize && header.size != V4HeaderSize
        && header.size != V5HeaderSize)
        return QStringLiteral("不支持%1字节的BMP信息头").arg(header.size);
    if (bytes.size() < FileHeaderSize + qint64(core ? CoreHeaderSize : InfoHeaderSize))
        return QStringLiteral("文件头不完整");
    if (core) {
        header.width = At<qint16>(bytes, 18);
        header.height = At<qint16>(bytes, 20);
        header.planes = At<quint16>(bytes, 22);
        header.bitsPerPixel = At<quint16>(bytes, 24);
        return {};
    }
    header.width = At<qint32>(bytes, 18);
    header.height = At<qint32>(bytes, 22);
    header.planes = At<quint16>(bytes, 26);
    header.bitsPerPixel = At<quint16>(bytes, 28);
    header.compression = At<quint32>(bytes, 30);
    header.coloursUsed = At<quint32>(bytes, 46);
    return {};
}

bool KnownCoding(const Header& header)
{
    const int bits = header.bitsPerPixel;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return false;
    switch (header.compression) {
    case Plain:
        return true;
    case RunLength8:
        return bits == 8;
    case RunLength4:
        return bits == 4;
    case BitFields:
        // OS/2 2.x files use this number for a coding of their own, and have
        // no 16- or 32-bit pictures: the reader would read no pixels of them.
        return (bits == 16 || bits == 32) && header.size != Os2HeaderSize;
    default:
        return false;
    }
}

// Where the reader is once it has read the headers, the colour masks and the
// palette: it never reads pixels from before this point.
qint64 HeadersEnd(const Header& header)
{
    qint64 end = FileHeaderSize + header.size;
    if (header.compression == BitFields && header.size < V4HeaderSize)
        end += 3 * 4;
    if (header.bitsPerPixel <= 8) {
        const qint64 colours = header.coloursUsed != 0 ? header.coloursUsed : qint64(1) << header.bitsPerPixel;
        end += colours * (header.size == CoreHeaderSize ? 3 : 4);
    }
    return end;
}

BitmapLayout::Coding CodingOf(quint32 compression)
{
    if (compression == RunLength8)
        return BitmapLayout::Coding::RunLength8;
    if (compression == RunLength4)
        return BitmapLayout::Coding::RunLength4;
    return BitmapLayout::Coding::Plain;
}

// Reads a device a block at a time, one byte or a run of bytes per call.
class ByteReader {
public:
    explicit ByteReader(QIODevice& file) : file_(file) {}

    bool next(quint8& byte)
    {
        if (at_ == block_.size()) {
            block_ = file_.read(64 * 1024);
            at_ = 0;
            if (block_.isEmpty())
                return false;
        }
        byte = quint8(block_[at_++]);
        return true;
    }

    bool skip(int count)
    {
        quint8 byte = 0;
        for (int i = 0; i < count; ++i)
            if (!next(byte))
                return false;
        return true;
    }

private:
    QIODevice& file_;
    QByteArray block_;
    qsizetype at_ = 0;
};

} // namespace

BitmapCheck CheckBitmapLayout(QIODevice& file)
{
    Header header;
    if (QString problem = ReadHeader(file, header); !problem.isEmpty())
        return {std::nullopt, problem};
    if (header.planes != 1 || !KnownCoding(header))
        return {std::nullopt, QStringLiteral("不支持此种BMP格式（%1位，压缩方式%2）")
                                  .arg(header.bitsPerPixel)
                                  .arg(header.compression)};
    const qint64 height = std::abs(header.height);
    if (header.width <= 0 || height == 0 || height > std::numeric_limits<qint32>::max()
        || header.width * height > MaxReaderPixels)
        return {std::nullopt, QStringLiteral("图像尺寸无效（%1 × %2）").arg(header.width).arg(header.height)};
    if (header.bitsPerPixel <= 8 && header.coloursUsed > 256)
        return {std::nullopt, QStringLiteral("调色板大于256色")};

    BitmapLayout layout;
    layout.width = header.width;
    layout.height = height;
    layout.topDown = header.height < 0;
    layout.bitsPerPixel = header.bitsPerPixel;
    layout.coding = CodingOf(header.compression);
    // A pixel offset inside the headers is not followed: the reader goes on
    // from where the headers end, and so do we.
    layout.rowsOffset = std::max(header.rowsOffset, HeadersEnd(header));
    layout.rowBytes = (layout.width * layout.bitsPerPixel + 31) / 32 * 4;
    return {layout, {}};
}

bool PlainRowsAreComplete(qint64 fileSize, const BitmapLayout& layout)
{
    const qint64 available = fileSize - layout.rowsOffset;
    return available > 0 && layout.rowBytes <= available / layout.height;
}

bool RunLengthRowsAreComplete(QIODevice& file, const BitmapLayout& layout)
{
    if (!file.seek(layout.rowsOffset))
        return false;
    ByteReader in(file);
    const bool fourBits = layout.coding == BitmapLayout::Coding::RunLength4;
    qint64 row = 0;
    quint8 count = 0;
    quint8 code = 0;
    while (row < layout.height) {
        if (!in.next(count) || !in.next(code))
            return false;
        if (count > 0)
            continue; // a run of one value
        switch (code) {
        case 0: // end of line
            ++row;
            break;
        case 1: // end of bitmap
            return true;
        case 2: { // a jump right and down; the reader stops at the last row
            quint8 right = 0;
            quint8 down = 0;
            if (!in.next(right) || !in.next(down))
                return false;
            row = std::min(row + down, layout.height - 1);
            break;
        }
        default: { // `code` pixels as they are, padded to two bytes
            const int bytes = fourBits ? (code + 1) / 2 : code;
            if (!in.skip(bytes + bytes % 2))
                return false;
            break;
        }
        }
    }
    return true;
}
