#include "ExportCommand.h"

#include "CheckReport.h"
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
    const IdRules& rules = job.type.Rules;
    if (job.search.count != FaceCount::One)
        Say(QStringLiteral("framewise-cli: %1; the photo is fitted without its face").arg(FaceNotice(job.search.count)));
    const QString picAlign = QStringLiteral("portrait");
    const QString refusal = SwapChosenBackdrop(job.photo, job.search, job.type, picAlign, job.backdrop);
    if (!refusal.isEmpty())
        Say(QStringLiteral("framewise-cli: %1; the backdrop is left as it is").arg(refusal));
    const FaceFitted fitted = FitFaceIntoFrame(job.photo, job.search, job.type, picAlign);
    const auto bytes = [](const std::optional<double>& kb) {
        return kb ? std::optional<qint64>(qint64(*kb * 1024)) : std::nullopt;
    };
    const DigitalPhoto digital = EncodeDigitalPhoto(fitted.picture.bitmap, {rules.digitalWidth, rules.digitalHeight},
                                                    bytes(rules.digitalMinKb), bytes(rules.digitalMaxKb));
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(digital.jpeg) != digital.jpeg.size() || !file.commit())
        Stop(QStringLiteral("cannot write %1: %2").arg(outPath, file.errorString()));
    const QString size = QString::number(digital.jpeg.size() / 1024.0, 'f', 1);
    Say(QStringLiteral("framewise-cli: wrote %1, %2 x %3 pixels, %4 KB, quality %5")
            .arg(outPath).arg(rules.digitalWidth).arg(rules.digitalHeight).arg(size).arg(digital.quality));
    if (!digital.fits) {
        Say(QStringLiteral("framewise-cli: 无法使文件大小落在%1–%2 KB之内，最接近的为%3 KB")
                .arg(rules.digitalMinKb ? QString::number(*rules.digitalMinKb) : QStringLiteral("0"),
                     rules.digitalMaxKb ? QString::number(*rules.digitalMaxKb) : QStringLiteral("∞"), size));
        return Fails;
    }
    return refusal.isEmpty() ? Passes : Fails;
}
