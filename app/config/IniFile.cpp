#include "IniFile.h"

#include "IniEncoding.h"

#include <QRegularExpression>

#include <limits>
#include <optional>
#include <utility>

namespace {

// Values are limited like the fixed buffers the files were written for.
constexpr qsizetype kMaxTextLength = 2047;

QString CutText(QString text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    text.truncate(kMaxTextLength);
    if (text.back().isHighSurrogate())
        text.chop(1);
    return text;
}

QString Unquoted(const QString& value)
{
    const bool quoted = value.size() >= 2 && value.front() == value.back()
                        && (value.front() == u'"' || value.front() == u'\'');
    return quoted ? value.mid(1, value.size() - 2) : value;
}

int DigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

std::optional<int32_t> ParseInteger(QStringView text)
{
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.mid(2);
    } else if (text.startsWith(u'$')) {
        base = 16;
        text = text.mid(1);
    }
    if (text.isEmpty())
        return std::nullopt;

    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (QChar c : text) {
        const int digit = DigitValue(c);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > kLimit)
            return std::nullopt;
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(value);
}

std::optional<double> ParseDecimal(const QString& text)
{
    static const QRegularExpression kNumber(
        QStringLiteral(R"(\A[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\z)"));
    if (!kNumber.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok); // QString::toDouble is locale-independent
    return ok ? std::optional<double>(value) : std::nullopt;
}

} // namespace

IniFile IniFile::load(const QString& path, QString* problem)
{
    const SmallFile file = ReadSmallFile(path, MaxIniFileBytes);
    if (problem)
        *problem = file.tooLarge ? QStringLiteral("配置文件大于1 MiB，未读取，已使用默认值：%1").arg(path)
                                 : FileProblemText(file.problem, path);
    return parse(file.bytes);
}

QString IniFile::FileProblemText(FileProblem problem, const QString& path)
{
    switch (problem) {
    case FileProblem::None:
        return {};
    case FileProblem::Missing:
        return QStringLiteral("找不到配置文件：%1").arg(path);
    case FileProblem::NotRegular:
        return QStringLiteral("配置文件不是普通文件，未读取：%1").arg(path);
    case FileProblem::Unreadable:
        break;
    }
    return QStringLiteral("无法读取配置文件：%1").arg(path);
}

namespace {

// No line holds a line feed, so it cannot join two names into a third.
QString ValueKey(QStringView section, QStringView key)
{
    return section.toString().toLower() + u'\n' + key.toString().toLower();
}

} // namespace

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile ini;
    // Keys before the first section, or after a broken section line, belong nowhere.
    std::optional<QString> section;
    // Lines end in LF, CR LF or CR alone (old Mac editors).
    QString text = DecodeIniText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            section = end < 0 ? std::nullopt : std::optional<QString>(line.mid(1, end - 1).trimmed().toString());
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!section || equals <= 0)
            continue;
        const QStringView key = line.left(equals).trimmed();
        if (key.isEmpty())
            continue;
        QString name = ValueKey(*section, key);
        if (!ini.values_.contains(name)) // the first of repeated keys counts
            ini.values_.insert(std::move(name), CutText(Unquoted(line.mid(equals + 1).trimmed().toString())));
    }
    return ini;
}

const QString* IniFile::find(const QString& section, const QString& key) const
{
    const auto value = values_.constFind(ValueKey(section, key));
    return value == values_.cend() ? nullptr : &*value;
}

QString IniFile::readText(const QString& section, const QString& key,
                          const QString& defaultValue) const
{
    const QString* value = find(section, key);
    return value ? *value : defaultValue;
}

int32_t IniFile::readInteger(const QString& section, const QString& key,
                             int32_t defaultValue) const
{
    const QString* value = find(section, key);
    return value ? ParseInteger(*value).value_or(defaultValue) : defaultValue;
}

double IniFile::readDecimal(const QString& section, const QString& key,
                            double defaultValue) const
{
    const QString* value = find(section, key);
    return value ? ParseDecimal(*value).value_or(defaultValue) : defaultValue;
}
