#include "ExportCommand.h"

#include "CommandSupport.h"
#include "DigitalPhoto.h"
#include "FaceFit.h"
#include "IdPhotoJob.h"

#include <QCommandLineParser>
#include <QSaveFile>

int Export(const QCommandLineParser& parser, const QString& photoPath)
{
    const QString outPath = parser.value(QStringLiteral("output"));
    if (outPath.isEmpty())
        Stop(QStringLiteral("export needs -o OUT.jpg"));
    Job job = Prepare(parser, photoPath, true);
    // An ID photo is of one person: nothing is written for no one or a group.
    if (job.search.count != FaceCount::One)
        Stop(FaceNotice(job.search.count));
    const IdRules& rules = job.type.Rules;
    const QString picAlign = QStringLiteral("portrait");
    const QString refusal = SwapChosenBackdrop(job.photo, job.search, job.type, picAlign, job.backdrop);
    if (!refusal.isEmpty())
        Say(QStringLiteral("framewise-cli: %1; the backdrop is left as it is").arg(refusal));
    const FaceFitted fitted = FitFaceIntoFrame(job.photo, job.search, job.type, picAlign);
    const DigitalPhoto digital = EncodeDigitalPhoto(fitted.picture.bitmap, DigitalTargetFor(job.type));
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(digital.jpeg) != digital.jpeg.size() || !file.commit())
        Stop(QStringLiteral("cannot write %1: %2").arg(outPath, file.errorString()));
    const QString size = QString::number(digital.jpeg.size() / 1024.0, 'f', 1);
    Say(QStringLiteral("framewise-cli: wrote %1, %2 x %3 pixels, %4 KB, quality %5")
            .arg(outPath).arg(rules.digitalWidth).arg(rules.digitalHeight).arg(size).arg(digital.quality));
    bool meets = refusal.isEmpty();
    if (!digital.fits) {
        Say(QStringLiteral("framewise-cli: 无法使文件大小落在%1–%2 KB之内，最接近的为%3 KB")
                .arg(rules.digitalMinKb ? QString::number(*rules.digitalMinKb) : QStringLiteral("0"),
                     rules.digitalMaxKb ? QString::number(*rules.digitalMaxKb) : QStringLiteral("∞"), size));
        meets = false;
    }
    // The file stays as a draft the operator can judge.
    if (!fitted.check.pass()) {
        Say(QStringLiteral("framewise-cli: 不符合证件要求：\n") + fitted.check.failures());
        meets = false;
    }
    return meets ? Passes : Fails;
}
