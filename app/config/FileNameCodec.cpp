#include "FileNameCodec.h"

#include "IniEncoding.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

constexpr char16_t FirstKeptByte = 0xDC80;
constexpr char16_t LastKeptByte = 0xDCFF;

// A low surrogate after a high one is half of a real character, not a kept byte.
bool IsKeptByte(const QString& name, qsizetype i)
{
    const char16_t c = name[i].unicode();
    return c >= FirstKeptByte && c <= LastKeptByte && (i == 0 || !name[i - 1].isHighSurrogate());
}

bool HasKeptBytes(const QString& name)
{
    for (qsizetype i = 0; i < name.size(); ++i)
        if (IsKeptByte(name, i))
            return true;
    return false;
}

} // namespace

QString DecodeFileName(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString name = utf8(bytes);
    if (!utf8.hasError())
        return name;
    // One bad sequence makes the whole name fall back to kept bytes, including parts that were
    // valid UTF-8.
    name.clear();
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // ASCII stays readable; byte 0xC4 becomes U+DCC4.
        name += value < 0x80 ? QChar(value) : QChar(char16_t(FirstKeptByte - 0x80 + value));
    }
    return name;
}

QByteArray EncodeFileName(const QString& name)
{
    if (!HasKeptBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    qsizetype plainFrom = 0;
    const auto flushPlain = [&](qsizetype to) { bytes += QStringView(name).mid(plainFrom, to - plainFrom).toUtf8(); };
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsKeptByte(name, i))
            continue;
        // The plain text before the kept byte must go out first, or the bytes would change order.
        flushPlain(i);
        bytes += char(name[i].unicode() - FirstKeptByte + 0x80);
        plainFrom = i + 1;
    }
    flushPlain(name.size());
    return bytes;
}

QString ShownFileName(const QString& name)
{
    if (!HasKeptBytes(name))
        return name;
    // Decoded folder by folder: the rest of the path may well be UTF-8.
    QStringList parts = name.split(u'/');
    for (QString& part : parts)
        if (HasKeptBytes(part)) {
            // Not GBK either (Latin-1 from an older camera): shown byte for byte.
            const QByteArray bytes = EncodeFileName(part);
            const QString gbk = DecodeGbk(bytes);
            part = gbk.contains(QChar::ReplacementCharacter) ? QString::fromLatin1(bytes) : gbk;
        }
    return parts.join(u'/');
}
