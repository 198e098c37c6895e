#include "CheckCommand.h"

#include "CheckReport.h"
#include "CommandSupport.h"
#include "FaceFit.h"
#include "IdPhotoJob.h"

#include <QCommandLineParser>

#include <cstdio>

int Check(const QCommandLineParser& parser, const QString& photoPath)
{
    const Job job = Prepare(parser, photoPath, false);
    const QString picAlign = QStringLiteral("portrait");
    const FaceFitted fitted = parser.isSet(QStringLiteral("as-is"))
                                  ? FitAsFramed(job.photo, job.search, job.type, picAlign)
                                  : FitFaceIntoFrame(job.photo, job.search, job.type, picAlign);
    const IdCheck& check = fitted.check;
    const QByteArray out = parser.isSet(QStringLiteral("json"))
                               ? CheckJson(photoPath, job.typeNo, check)
                               : CheckText(photoPath, job.type.Desc, check).toLocal8Bit();
    std::fwrite(out.constData(), 1, std::size_t(out.size()), stdout);
    if (!check.face()) {
        Say(QStringLiteral("framewise-cli: ") + FaceNotice(check.faces));
        return Unusable;
    }
    return check.pass() ? Passes : Fails;
}
