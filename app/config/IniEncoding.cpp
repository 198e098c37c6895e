#include "IniEncoding.h"

#include <QStringDecoder>

#include <iconv.h>

#include <cerrno>
#include <string>

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";

} // namespace

QString DecodeGbk(const QByteArray& bytes)
{
    iconv_t converter = iconv_open("UTF-8", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(bytes);

    // One input byte never yields more than three output bytes (U+FFFD included).
    std::string out(static_cast<size_t>(bytes.size()) * 3, '\0');
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outPos = out.data();
    size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter, &in, &inLeft, &outPos, &outLeft) != static_cast<size_t>(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // Skip one bad byte (or a truncated last character) and mark the spot.
        for (char c : {'\xEF', '\xBF', '\xBD'})
            *outPos++ = c;
        outLeft -= 3;
        ++in;
        --inLeft;
    }
    iconv_close(converter);
    out.resize(out.size() - outLeft);
    return QString::fromStdString(out);
}

QString DecodeIniText(const QByteArray& bytes)
{
    if (bytes.startsWith(kUtf8Bom))
        return QString::fromUtf8(bytes.mid(3));
    // Windows Notepad's "Unicode" and "Unicode big endian".
    if (bytes.startsWith(kUtf16LeBom))
        return QStringDecoder(QStringDecoder::Utf16LE)(bytes.mid(2));
    if (bytes.startsWith(kUtf16BeBom))
        return QStringDecoder(QStringDecoder::Utf16BE)(bytes.mid(2));
    return DecodeGbk(bytes);
}
