#include "PrintLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>
#include <stdexcept>

namespace {

std::runtime_error FileError(const QFile& file)
{
    return std::runtime_error(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
}

std::optional<PrintRecord> RecordOf(const QByteArray& line)
{
    const QJsonObject json = QJsonDocument::fromJson(line).object();
    const QDateTime time = QDateTime::fromString(json.value(u"time").toString(), Qt::ISODate);
    const int copies = json.value(u"copies").toInt(0);
    if (!time.isValid() || copies < 1 || !json.value(u"template").isString() || !json.value(u"outcome").isString())
        return std::nullopt;
    return PrintRecord{time, json.value(u"template").toString(), copies, json.value(u"outcome").toString()};
}

} // namespace

QString PrintLog::pathFor(const QDate& day) const
{
    return folder_ + QStringLiteral("/prints-") + day.toString(Qt::ISODate) + QStringLiteral(".jsonl");
}

void PrintLog::append(const PrintRecord& record) const
{
    if (!QDir().mkpath(folder_))
        throw std::runtime_error(QStringLiteral("%1: 无法创建文件夹").arg(folder_).toStdString());
    QFile file(pathFor(record.time.date()));
    if (!file.open(QIODevice::Append))
        throw FileError(file);
    const QJsonObject json{{"time", record.time.toString(Qt::ISODate)},
                           {"template", record.templateName},
                           {"copies", record.copies},
                           {"outcome", record.outcome}};
    QByteArray line = QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n';
    // A file a kill left without its last line break gets one first.
    if (file.size() > 0) {
        QFile last(file.fileName());
        if (last.open(QIODevice::ReadOnly) && last.seek(file.size() - 1) && last.read(1) != "\n")
            line.prepend('\n');
    }
    if (file.write(line) != line.size() || !file.flush())
        throw FileError(file);
}

PrintDay PrintLog::day(const QDate& day) const
{
    QFile file(pathFor(day));
    if (!file.exists())
        return {};
    if (QFileInfo(file).size() > MaxDayBytes)
        return {{}, QStringLiteral("打印记录文件过大，无法显示（文件保留未动）：%1").arg(QDir::toNativeSeparators(file.fileName()))};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("无法读取打印记录：%1（%2）").arg(QDir::toNativeSeparators(file.fileName()), file.errorString())};
    PrintDay read;
    int bad = 0;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        if (std::optional<PrintRecord> record = RecordOf(line))
            read.records.push_back(std::move(*record));
        else
            ++bad;
    }
    if (bad > 0)
        read.problem = QStringLiteral("打印记录中有 %1 行无法读取，已跳过（文件保留未动）：%2")
                           .arg(bad)
                           .arg(QDir::toNativeSeparators(file.fileName()));
    return read;
}
