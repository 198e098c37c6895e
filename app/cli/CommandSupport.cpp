#include "CommandSupport.h"

#include "Configuration.h"
#include "FaceFinder.h"
#include "WorkPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

void Say(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

void Stop(const QString& text)
{
    Say(QStringLiteral("framewise-cli: ") + text);
    std::exit(Unusable);
}

QString WorkDirFor(const QString& data)
{
    if (!data.isEmpty())
        return data;
    const QString here = CurrentWorkDir();
    if (QFile::exists(here + QStringLiteral("/conf/IDType.cf")))
        return here;
    const QString installed = QDir(QCoreApplication::applicationDirPath())
                                  .absoluteFilePath(QStringLiteral(FRAMEWISE_DATA_FROM_BIN));
    return QFile::exists(installed + QStringLiteral("/conf/IDType.cf")) ? installed : here;
}

void LoadConfiguration(Configuration& config, const QString& workDir)
{
    config.loadMainSettings(workDir);
    config.loadLists(workDir);
    for (const QString& finding : config.Findings)
        Say(QStringLiteral("framewise-cli: ") + finding);
    if (!config.LandmarkModel.isEmpty())
        SetLandmarkModelPath(config.LandmarkModel);
}
