#include "IdPhotoJob.h"

#include "BackdropOption.h"
#include "CommandSupport.h"
#include "Configuration.h"
#include "FaceFit.h"
#include "PictureFile.h"

#include <QCommandLineParser>

#include <stdexcept>

Job Prepare(const QCommandLineParser& parser, const QString& photoPath, bool digital)
{
    Job job;
    job.photoPath = photoPath;
    bool ok = false;
    job.typeNo = parser.value(QStringLiteral("type")).toInt(&ok);
    if (!ok)
        Stop(QStringLiteral("--type needs the number of an ID type"));

    Configuration config;
    const QString workDir = WorkDirFor(parser.value(QStringLiteral("data")));
    LoadConfiguration(config, workDir);
    if (job.typeNo < 1 || job.typeNo > config.idTypeCount())
        Stop(QStringLiteral("no ID type %1 in %2/conf/IDType.cf (%3 types)")
                 .arg(job.typeNo).arg(workDir).arg(config.idTypeCount()));
    job.type = config.IdTypes[job.typeNo - 1];
    job.backdrop = BackdropChoiceFor(parser, config);
    if (job.type.Width <= 0 || job.type.Height <= 0)
        Stop(QStringLiteral("ID type %1 has no size").arg(job.typeNo));
    if (digital && !job.type.Rules.hasDigital())
        Stop(QStringLiteral("ID type %1 (%2) has no digital size (DIGITAL_WIDTH, DIGITAL_HEIGHT)")
                 .arg(job.typeNo).arg(job.type.Desc));

    try {
        LoadPictureFile(job.photo, photoPath);
        Say(QStringLiteral("framewise-cli: looking for the face in %1").arg(photoPath));
        job.search = FindFace(job.photo);
    } catch (const std::runtime_error& error) {
        Stop(QString::fromUtf8(error.what()));
    }
    return job;
}
