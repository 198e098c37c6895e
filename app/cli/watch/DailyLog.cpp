#include "DailyLog.h"

#include "FileNameCodec.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

QString CsvCell(const QString& text)
{
    QString cell = text;
    if (!cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front()))
        cell.prepend(u'\'');
    if (cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') || cell.contains(u'\r'))
        cell = u'"' + cell.replace(u'"', QStringLiteral("\"\"")) + u'"';
    return cell;
}

QString DailyLog::pathFor(const QDate& day) const
{
    return folder_ + QStringLiteral("/framewise-watch-") + day.toString(Qt::ISODate) + QStringLiteral(".csv");
}

qint64 DailyLog::bytesOn(const QDate& day) const
{
    return QFileInfo(pathFor(day)).size();
}

void DailyLog::append(const QDateTime& when, const QString& photo, int templateNo, const SheetOutcome& outcome) const
{
    QFile file(pathFor(when.date()));
    if (!file.open(QIODevice::Append))
        throw std::runtime_error(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
    QByteArray lines;
    if (file.size() == 0)
        lines = "\xEF\xBB\xBFtime,photo,template,outcome,code,reason\r\n";
    const QString code = outcome.code ? QStringLiteral("0x%1").arg(outcome.code, 8, 16, QChar(u'0')) : QString();
    lines += QStringList{when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), CsvCell(ShownFileName(photo)),
                         QString::number(templateNo), OutcomeWord(outcome.end), code,
                         CsvCell(QString(outcome.reason).replace(u'\n', QStringLiteral("; ")))}
                 .join(u',')
                 .toUtf8() +
             "\r\n";
    // One write, so a kill leaves no half line.
    if (file.write(lines) != lines.size() || !file.flush())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
}
