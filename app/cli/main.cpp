// framewise-cli: checks ID photos against their type's rules and exports
// digital ID photos, without a display.
#include "Bitmap24.h"
#include "CheckReport.h"
#include "Configuration.h"
#include "DigitalPhoto.h"
#include "FaceFinder.h"
#include "FaceFit.h"
#include "PictureFile.h"
#include "WorkPath.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cstdio>
#include <stdexcept>

namespace {

enum Exit { Passes = 0, Fails = 1, Unusable = 2 };

const QString Help = QStringLiteral(R"(Usage:
  framewise-cli check PHOTO --type N [--json] [--data DIR]
  framewise-cli export PHOTO --type N -o OUT.jpg [--data DIR]

check   places the face of PHOTO on the frame of ID type N (conf/IDType.cf)
        as a slot of the application does, measures it and prints each of
        the type's rules: head_height (chin to crown), eye_line (eyes above
        the bottom edge), crown_gap (top edge to crown), chin_gap (chin to
        bottom edge), face_width, in millimetres on the print; tilt in
        degrees; background (white, light, blue, red, other or busy).
        --json prints one JSON object instead:
        {"photo": ..., "type": N, "face": true, "rules": [{"rule": "tilt",
         "value": 1.2, "min": null, "max": 8, "pass": true}, ...], "pass": true,
         "crown_seen": true}; crown_seen is false where a busy background
        hides the top of the head and its place is estimated.
export  writes the framed photo at type N's digital size (DIGITAL_WIDTH x
        DIGITAL_HEIGHT) as a baseline sRGB JPEG whose quality is the highest
        that keeps the file inside DIGITAL_MIN_KB..DIGITAL_MAX_KB.

The configuration is DIR/conf (--data DIR), else ./conf, else the installed one.
Types are numbered from 1 as in IDType.cf.

Exit status: 0 all rules pass (check) or the file fits its window (export);
1 a rule fails, or no quality meets the size window (the nearest is written);
2 no face, more than one face, or the photo, type or configuration cannot be
used; the reason goes to stderr.
)");

void Say(const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fputc('\n', stderr);
}

[[noreturn]] void Stop(const QString& text)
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

struct Job {
    QString photoPath;
    int typeNo = 0;
    TIDType type;
    QImage photo;
    FaceSearch search;
};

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
    config.loadMainSettings(workDir);
    config.loadLists(workDir);
    for (const QString& finding : config.Findings)
        Say(QStringLiteral("framewise-cli: ") + finding);
    if (job.typeNo < 1 || job.typeNo > config.idTypeCount())
        Stop(QStringLiteral("no ID type %1 in %2/conf/IDType.cf (%3 types)")
                 .arg(job.typeNo).arg(workDir).arg(config.idTypeCount()));
    job.type = config.IdTypes[job.typeNo - 1];
    if (job.type.Width <= 0 || job.type.Height <= 0)
        Stop(QStringLiteral("ID type %1 has no size").arg(job.typeNo));
    if (digital && !job.type.Rules.hasDigital())
        Stop(QStringLiteral("ID type %1 (%2) has no digital size (DIGITAL_WIDTH, DIGITAL_HEIGHT)")
                 .arg(job.typeNo).arg(job.type.Desc));
    if (!config.LandmarkModel.isEmpty())
        SetLandmarkModelPath(config.LandmarkModel);

    try {
        LoadPictureFile(job.photo, photoPath);
        Say(QStringLiteral("framewise-cli: looking for the face in %1").arg(photoPath));
        job.search = FindFace(job.photo);
    } catch (const std::runtime_error& error) {
        Stop(QString::fromUtf8(error.what()));
    }
    return job;
}

int Check(const QCommandLineParser& parser, const QString& photoPath)
{
    const Job job = Prepare(parser, photoPath, false);
    const FaceFitted fitted = FitFaceIntoFrame(job.photo, job.search, job.type, QStringLiteral("portrait"));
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

int Export(const QCommandLineParser& parser, const QString& photoPath)
{
    const QString outPath = parser.value(QStringLiteral("output"));
    if (outPath.isEmpty())
        Stop(QStringLiteral("export needs -o OUT.jpg"));
    const Job job = Prepare(parser, photoPath, true);
    const IdRules& rules = job.type.Rules;
    if (job.search.count != FaceCount::One)
        Say(QStringLiteral("framewise-cli: %1; the photo is fitted without its face").arg(FaceNotice(job.search.count)));
    const FaceFitted fitted = FitFaceIntoFrame(job.photo, job.search, job.type, QStringLiteral("portrait"));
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
    return Passes;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("framewise-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(FRAMEWISE_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(Help);
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOptions({
        {QStringLiteral("type"), QStringLiteral("The ID type's number in IDType.cf."), QStringLiteral("N")},
        {QStringLiteral("json"), QStringLiteral("check: print one JSON object.")},
        {{QStringLiteral("o"), QStringLiteral("output")}, QStringLiteral("export: the JPEG to write."),
         QStringLiteral("OUT.jpg")},
        {QStringLiteral("data"), QStringLiteral("The working folder holding conf/."), QStringLiteral("DIR")},
    });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check or export"));
    parser.addPositionalArgument(QStringLiteral("photo"), QStringLiteral("The photo (JPEG or BMP)."));
    if (!parser.parse(QCoreApplication::arguments()))
        Stop(parser.errorText() + QStringLiteral(" (see framewise-cli --help)"));
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Passes);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2 || !parser.isSet(QStringLiteral("type")))
        Stop(QStringLiteral("needs a command, a photo and --type N (see framewise-cli --help)"));
    if (args[0] == u"check")
        return Check(parser, args[1]);
    if (args[0] == u"export")
        return Export(parser, args[1]);
    Stop(QStringLiteral("unknown command '%1' (check or export)").arg(args[0]));
}
