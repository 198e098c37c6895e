#include "SheetSetup.h"

#include "BackdropOption.h"
#include "CommandSupport.h"
#include "PageComposition.h"

#include <QCommandLineParser>

#include <stdexcept>

SheetSetup LoadSheetSetup(const QCommandLineParser& parser)
{
    SheetSetup setup;
    bool ok = false;
    setup.templateNo = parser.value(QStringLiteral("template")).toInt(&ok);
    if (!ok)
        Stop(QStringLiteral("--template needs the number of a template"));
    const QString workDir = WorkDirFor(parser.value(QStringLiteral("data")));
    Configuration& config = setup.config;
    LoadConfiguration(config, workDir);
    if (setup.templateNo < 1 || setup.templateNo > config.templateCount())
        Stop(QStringLiteral("no template %1 in %2/conf (%3 templates)")
                 .arg(setup.templateNo).arg(workDir).arg(config.templateCount()));
    setup.chosen = config.Templates[setup.templateNo - 1];
    setup.backdrop = BackdropChoiceFor(parser, config);
    return setup;
}

FilledSheet MakeSheet(const SheetSetup& setup, const SheetPhotoLoader& loadPhotos)
{
    FilledSheet sheet = ComposeSheet(setup.chosen, loadPhotos, setup.config.AutoPlaceFace, setup.config.CutMarks,
                                     setup.backdrop);
    if (const QString notReady = CheckReadyToPrint(true, sheet.page, sheet.pageSlots()); !notReady.isEmpty())
        throw std::runtime_error(notReady.toStdString());
    return sheet;
}
