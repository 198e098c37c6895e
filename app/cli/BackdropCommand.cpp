#include "BackdropCommand.h"

#include "BackdropOption.h"
#include "CommandSupport.h"
#include "Configuration.h"
#include "FaceFinder.h"
#include "PageFile.h"
#include "PersonCutout.h"
#include "PictureFile.h"

#include <QCommandLineParser>
#include <QImageWriter>
#include <QSaveFile>

#include <stdexcept>

namespace {

// PNG through Qt; JPEG and BMP as pages are saved.
void Write(const QImage& picture, const QString& path)
{
    const QString name = path.toLower();
    if (name.endsWith(u".jpg") || name.endsWith(u".jpeg")) {
        SavePageFile(picture, path, PageFileFormat::Jpeg);
        return;
    }
    if (name.endsWith(u".bmp")) {
        SavePageFile(picture, path, PageFileFormat::Bitmap);
        return;
    }
    QSaveFile file(path);
    QImageWriter writer(&file, "png");
    if (!file.open(QIODevice::WriteOnly) || !writer.write(picture) || !file.commit())
        throw std::runtime_error((writer.error() != QImageWriter::UnknownError ? writer.errorString()
                                                                                : file.errorString())
                                     .toStdString());
}

bool Writable(const QString& path, bool pngOnly)
{
    const QString name = path.toLower();
    return name.endsWith(u".png")
        || (!pngOnly && (name.endsWith(u".jpg") || name.endsWith(u".jpeg") || name.endsWith(u".bmp")));
}

// The face seeds the cut where one is found; without the landmark model the backdrop alone does.
FaceSearch SearchFace(const QImage& photo)
{
    try {
        return FindFace(photo);
    } catch (const std::runtime_error& error) {
        Say(QStringLiteral("framewise-cli: %1; the backdrop alone decides").arg(QString::fromUtf8(error.what())));
        return {};
    }
}

} // namespace

int ReplaceBackdrop(const QCommandLineParser& parser, const QStringList& photos)
{
    if (photos.size() != 1)
        Stop(QStringLiteral("backdrop needs one photo (see framewise-cli --help)"));
    const QString outPath = parser.value(QStringLiteral("output"));
    const QString mattePath = parser.value(QStringLiteral("matte"));
    if (!Writable(outPath, false))
        Stop(QStringLiteral("backdrop needs -o OUT.jpg, OUT.png or OUT.bmp"));
    if (parser.isSet(QStringLiteral("matte")) && !Writable(mattePath, true))
        Stop(QStringLiteral("--matte needs a .png file"));
    if (!parser.isSet(QStringLiteral("colour")))
        Stop(QStringLiteral("backdrop needs --colour white, blue, red or R,G,B"));

    Configuration config;
    LoadConfiguration(config, WorkDirFor(parser.value(QStringLiteral("data"))));
    const BackdropColour colour = ColourOption(parser, QStringLiteral("colour"), config.Backdrops);
    QImage photo;
    try {
        LoadPictureFile(photo, photos[0]);
    } catch (const std::runtime_error& error) {
        Stop(QStringLiteral("cannot use %1: %2").arg(photos[0], QString::fromUtf8(error.what())));
    }

    if (const QString unusable = UnusablePhotoSize(photo.size()); !unusable.isEmpty())
        Stop(QStringLiteral("cannot use %1: %2").arg(photos[0], unusable));

    QImage composite;
    const CutoutResult cut = CutOutOnto(photo, SearchFace(photo), colour, composite);
    if (!cut.cutout) {
        Say(QStringLiteral("framewise-cli: ") + cut.refusal);
        return Fails;
    }
    try {
        Write(composite, outPath);
        if (!mattePath.isEmpty())
            Write(cut.cutout->matte, mattePath);
    } catch (const std::runtime_error& error) {
        Say(QStringLiteral("framewise-cli: cannot write: ") + QString::fromUtf8(error.what()));
        return Fails;
    }
    Say(QStringLiteral("framewise-cli: wrote %1 on %2").arg(outPath, BackdropColourText(colour)));
    return Passes;
}
