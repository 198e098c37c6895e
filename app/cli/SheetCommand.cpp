#include "SheetCommand.h"

#include "CommandSupport.h"
#include "Configuration.h"
#include "FaceFinder.h"
#include "PageComposition.h"
#include "PageFile.h"
#include "PictureFile.h"
#include "PrintProgress.h"
#include "PrintWorker.h"
#include "PrinterCode.h"
#include "PrinterColour.h"
#include "SheetFill.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void NoteInterrupt(int) { interrupted = 1; }

// How long a cancelled print that ignores the cancel may hold the exit.
constexpr int LeftRunWaitMs = 5000;

std::optional<PageFileFormat> FormatOf(const QString& fileName)
{
    const QString name = fileName.toLower();
    if (name.endsWith(u".jpg"))
        return PageFileFormat::Jpeg;
    if (name.endsWith(u".bmp"))
        return PageFileFormat::Bitmap;
    return std::nullopt;
}

TTemplate ChosenTemplate(const QCommandLineParser& parser, Configuration& config)
{
    bool ok = false;
    const int no = parser.value(QStringLiteral("template")).toInt(&ok);
    if (!ok)
        Stop(QStringLiteral("--template needs the number of a template"));
    const QString workDir = WorkDirFor(parser.value(QStringLiteral("data")));
    config.loadMainSettings(workDir);
    config.loadLists(workDir);
    for (const QString& finding : config.Findings)
        Say(QStringLiteral("framewise-cli: ") + finding);
    if (no < 1 || no > config.templateCount())
        Stop(QStringLiteral("no template %1 in %2/conf (%3 templates)")
                 .arg(no).arg(workDir).arg(config.templateCount()));
    if (!config.LandmarkModel.isEmpty())
        SetLandmarkModelPath(config.LandmarkModel);
    return config.Templates[no - 1];
}

std::vector<QImage> LoadPhotos(const QStringList& paths)
{
    std::vector<QImage> photos;
    for (const QString& path : paths) {
        QImage photo;
        try {
            LoadPictureFile(photo, path);
        } catch (const std::runtime_error& error) {
            Stop(QStringLiteral("cannot use %1: %2").arg(path, QString::fromUtf8(error.what())));
        }
        photos.push_back(std::move(photo));
    }
    return photos;
}

void TellMarks(const FilledSheet& sheet)
{
    for (const QString& notice : sheet.notices)
        Say(QStringLiteral("framewise-cli: slot ") + notice);
    for (const SlotState& slot : sheet.slotStates)
        if (slot.Mark == SlotMark::Fails)
            Say(QStringLiteral("framewise-cli: slot %1 fails its ID rules: %2")
                    .arg(slot.SlotNo).arg(QString(slot.MarkFailures).replace(u'\n', QStringLiteral("; "))));
}

// Under the window's name rules: "page.JPG" is written as "page.JPG.jpg".
int Save(const QImage& page, const QString& chosen, PageFileFormat format)
{
    const QString fileName = PageFileName(chosen, format);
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

int PrintEndStatus(const PrintProgress& progress)
{
    switch (progress.end()) {
    case PrintEnd::Printed:
        Say(QStringLiteral("framewise-cli: printed"));
        return Passes;
    case PrintEnd::Cancelled:
        Say(QStringLiteral("framewise-cli: ") + progress.endMessage());
        return Interrupted;
    case PrintEnd::Failed: {
        const std::uint32_t code = progress.code();
        Say(QStringLiteral("framewise-cli: %1 (0x%2: %3)")
                .arg(progress.endMessage()).arg(code, 8, 16, QChar(u'0')).arg(PrinterCodeMeaning(code)));
        return Fails;
    }
    case PrintEnd::NoPrinter:
    case PrintEnd::PrinterBusy:
    case PrintEnd::Running:
        break;
    }
    Say(QStringLiteral("framewise-cli: ") + progress.endMessage());
    return Fails;
}

// A print that ignored its cancel still holds the library; it gets a little
// time to end before the process leaves without it.
void AwaitLeftRun()
{
    QElapsedTimer waited;
    waited.start();
    while (PrintWorker::printerBusy() && waited.elapsed() < LeftRunWaitMs)
        QThread::msleep(20);
    if (PrintWorker::printerBusy()) {
        std::fflush(stderr);
        std::_Exit(Interrupted);
    }
}

int Print(const QImage& page, const ColourTransform& toPrinter)
{
    PrintProgress progress;
    int status = Fails;
    QString lastLine;
    {
        PrintWorker worker(progress);
        QObject::connect(&progress, &PrintProgress::changed, &worker,
                         [&progress, &lastLine] { ShowProgress(progress, lastLine); });
        QObject::connect(&progress, &PrintProgress::ended, QCoreApplication::instance(), &QCoreApplication::quit,
                         Qt::QueuedConnection);
        QTimer interruptWatch;
        QObject::connect(&interruptWatch, &QTimer::timeout, [&worker] {
            if (interrupted)
                worker.cancel();
        });
        interruptWatch.start(50);
        std::signal(SIGINT, NoteInterrupt);
        worker.start(page, toPrinter);
        QCoreApplication::exec();
        std::signal(SIGINT, SIG_DFL);
        status = PrintEndStatus(progress);
        try {
            (void)worker.printedPage();
        } catch (const std::exception& error) {
            Say(QStringLiteral("framewise-cli: ") + QString::fromUtf8(error.what()));
            status = Fails;
        }
    }
    AwaitLeftRun();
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
        Stop(QStringLiteral("-o needs a name ending in .jpg or .bmp: %1").arg(outPath));
    if (photoPaths.isEmpty() || photoPaths.size() > MaxSheetPhotos)
        Stop(QStringLiteral("sheet takes one to %1 photos, not %2").arg(MaxSheetPhotos).arg(photoPaths.size()));

    Configuration config;
    const TTemplate chosen = ChosenTemplate(parser, config);
    const std::vector<QImage> photos = LoadPhotos(photoPaths);
    std::optional<FilledSheet> sheet;
    try {
        sheet = ComposeSheet(chosen, photos, config.AutoPlaceFace, config.CutMarks);
    } catch (const std::exception& error) {
        Stop(QString::fromUtf8(error.what()));
    }
    TellMarks(*sheet);
    PageSlots pageSlots;
    for (const SlotState& slot : sheet->slotStates)
        pageSlots.push_back(&slot);
    if (const QString notReady = CheckReadyToPrint(true, sheet->page, pageSlots); !notReady.isEmpty())
        Stop(notReady);
    if (!print)
        return Save(sheet->page, outPath, *format);
    QStringList findings;
    const PrinterColour colours = LoadPrinterColour(config.Quality, findings);
    for (const QString& finding : findings)
        Say(QStringLiteral("framewise-cli: ") + finding);
    return Print(sheet->page, colours.toPrinter);
}
