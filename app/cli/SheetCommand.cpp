#include "SheetCommand.h"

#include "CommandSupport.h"
#include "JpegFileName.h"
#include "PageFile.h"
#include "PagePrint.h"
#include "PictureFile.h"
#include "PrinterColour.h"
#include "PrinterGridPage.h"
#include "SheetSetup.h"
#include "StopSignals.h"

#include <QCommandLineParser>

#include <optional>
#include <stdexcept>

namespace {

std::optional<PageFileFormat> FormatOf(const QString& fileName)
{
    if (HasJpegEnding(fileName))
        return PageFileFormat::Jpeg;
    if (fileName.endsWith(u".bmp", Qt::CaseInsensitive))
        return PageFileFormat::Bitmap;
    return std::nullopt;
}

std::vector<QImage> LoadPhotos(const QStringList& paths, QSize leastSize)
{
    std::vector<QImage> photos;
    for (const QString& path : paths) {
        QImage photo;
        try {
            LoadPictureFile(photo, path, leastSize);
        } catch (const std::runtime_error& error) {
            Stop(QStringLiteral("cannot use %1: %2").arg(path, QString::fromUtf8(error.what())));
        }
        photos.push_back(std::move(photo));
    }
    return photos;
}

// Under the window's name rules: a typed ending decides the format.
int Save(const QImage& page, const QString& chosen, PageFileFormat filter)
{
    const auto [fileName, format] = ResolvePageFile(chosen, filter);
    try {
        SavePageFile(page, fileName, format);
    } catch (const std::runtime_error& error) {
        Say(QStringLiteral("framewise-cli: cannot write %1: %2").arg(fileName, QString::fromUtf8(error.what())));
        return Fails;
    }
    Say(QStringLiteral("framewise-cli: 已成功保存照片: ") + fileName);
    return Passes;
}

// Progress lines on stderr, each once, as the window's progress dialog shows them.
void ShowProgress(const PrintProgress& progress, QString& last)
{
    const QString line = QStringLiteral("%1 (%2%)").arg(progress.text()).arg(progress.percent());
    if (progress.end() != PrintEnd::Running || line == last)
        return;
    last = line;
    Say(QStringLiteral("framewise-cli: ") + line);
}

int Print(const QImage& page, const ColourTransform& toPrinter)
{
    QString lastLine;
    NoteStopSignals(false);
    const PagePrintEnd printed =
        PrintPage(page, toPrinter, [&lastLine](const PrintProgress& progress) { ShowProgress(progress, lastLine); });
    ForgetStopSignals();
    int status = Fails;
    switch (printed.end) {
    case PrintEnd::Printed:
        Say(QStringLiteral("framewise-cli: printed"));
        status = Passes;
        break;
    case PrintEnd::Cancelled:
        Say(QStringLiteral("framewise-cli: ") + printed.message);
        status = Interrupted;
        break;
    default:
        Say(QStringLiteral("framewise-cli: ") + printed.message);
        break;
    }
    AwaitLeftRun(Interrupted);
    return status;
}

} // namespace

int Sheet(const QCommandLineParser& parser, const QStringList& photoPaths)
{
    const QString outPath = parser.value(QStringLiteral("output"));
    const bool print = parser.isSet(QStringLiteral("print"));
    if (print == !outPath.isEmpty())
        Stop(QStringLiteral("sheet needs either -o PAGE.jpg|PAGE.bmp or --print"));
    const std::optional<PageFileFormat> format = FormatOf(outPath);
    if (!print && !format)
        Stop(QStringLiteral("-o needs a name ending in .jpg, .jpeg or .bmp: %1").arg(outPath));
    if (photoPaths.isEmpty() || photoPaths.size() > MaxSheetPhotos)
        Stop(QStringLiteral("sheet takes one to %1 photos, not %2").arg(MaxSheetPhotos).arg(photoPaths.size()));

    const SheetSetup setup = LoadSheetSetup(parser);
    std::optional<FilledSheet> sheet;
    try {
        sheet = MakeSheet(setup, [&](QSize leastSize) { return LoadPhotos(photoPaths, leastSize); });
    } catch (const std::exception& error) {
        Stop(QString::fromUtf8(error.what()));
    }
    for (const QString& problem : SheetProblems(*sheet))
        Say(QStringLiteral("framewise-cli: ") + problem);
    if (!print)
        return Save(sheet->page, outPath, *format);
    QStringList findings;
    const PrinterColour colours = LoadPrinterColour(setup.config.Quality, findings);
    for (const QString& finding : findings)
        Say(QStringLiteral("framewise-cli: ") + finding);
    return Print(PrinterGridPage(sheet->page, sheet->pageSlots(), sheet->cutMarks), colours.toPrinter);
}
