#include "TellOnce.h"

QStringList TellOnce::fresh(const QStringList& findings)
{
    QStringList news;
    for (const QString& finding : findings)
        if (!told_.contains(finding)) {
            told_.insert(finding);
            news << finding;
        }
    return news;
}
