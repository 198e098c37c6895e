/*
 * Turns one finished photo into a line for the terminal or a JSON object for machines, and a sheet
 * in progress into a text bar. File names go through ShownFileName in all three, so names that are
 * not UTF-8 come out readable. Nothing is printed or kept here; the caller gets the text back.
 */
#include "WatchReport.h"

#include "FileNameCodec.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

QString SheetLine(const Finished& finished)
{
    QString line = finished.when.toString(QStringLiteral("HH:mm:ss ")) + ShownFileName(finished.photo) + u' ' +
                   OutcomeWord(finished.outcome.end);
    // A saved sheet names its page file and gives no reason. Line breaks in a reason become "; "
    // so that a photo still takes one line.
    if (finished.outcome.end == SheetEnd::Saved)
        line += u' ' + ShownFileName(finished.output);
    else if (!finished.outcome.reason.isEmpty())
        line += QStringLiteral(": ") + QString(finished.outcome.reason).replace(u'\n', QStringLiteral("; "));
    if (finished.recovered)
        line += QStringLiteral(" (after a restart)");
    return line;
}

QByteArray SheetJson(const Finished& finished, int templateNo)
{
    const QJsonObject json{
        {"time", finished.when.toString(Qt::ISODate)},
        {"photo", ShownFileName(finished.photo)},
        {"template", templateNo},
        {"outcome", OutcomeWord(finished.outcome.end)},
        {"code", qint64(finished.outcome.code)},
        {"reason", finished.outcome.reason},
        {"moved_to", ShownFileName(finished.movedTo)},
        {"output", ShownFileName(finished.output)},
        {"recovered", finished.recovered},
    };
    return QJsonDocument(json).toJson(QJsonDocument::Compact);
}

QString ProgressBar(const QString& photo, int percent, const QString& text, int width)
{
    // The division rounds down: at width 20, 35% gives 7 marks and 99% gives 19, so the bar is
    // full only at 100%.
    const int filled = std::clamp(percent, 0, 100) * width / 100;
    return QStringLiteral("%1 [%2%3] %4% %5")
        .arg(ShownFileName(photo), QString(filled, u'#'), QString(width - filled, u'-'))
        .arg(std::clamp(percent, 0, 100), 3)
        .arg(text);
}
