// framewise-cli: ID photo checks, digital ID photos and printed sheets,
// without a display.
#include "CheckCommand.h"
#include "CommandSupport.h"
#include "ExportCommand.h"
#include "SheetCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

const QString Help = QStringLiteral(R"(Usage:
  framewise-cli check PHOTO --type N [--json] [--data DIR]
  framewise-cli export PHOTO --type N -o OUT.jpg [--data DIR]
  framewise-cli sheet --template N PHOTO... (-o PAGE.jpg|PAGE.bmp | --print) [--data DIR]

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
sheet   fills template N (conf/Template.cf) with one to five photos as the
        application's preview does (faces placed when AutoPlaceFace is on,
        cut marks when Main.cf asks for them): photo k fills slot k, every
        other slot takes the first of those slots it is linked with (same ID
        type and orientation), else photo 1. One photo gives the page the
        application shows. -o saves the page as a 24-bit BMP or a JPEG at
        quality 90, chosen by the name's ending (.bmp or .jpg, in any letter
        case; as in the application's save dialog, an ending in other letters
        gets its own added: page.JPG is written as page.JPG.jpg), replacing
        the file only once the new one is complete; --print prints it on the
        photo printer, with progress on stderr. Ctrl+C cancels.

The configuration is DIR/conf (--data DIR), else ./conf, else the installed one.
Types and templates are numbered from 1 as in their files.

Exit status: 0 all rules pass (check), the file fits its window (export), or
the sheet was saved or printed; 1 a rule fails, no quality meets the size
window (the nearest is written), or the printer failed (its code and meaning
go to stderr) or the page could not be written; 2 no face, more than one face,
or the photo, type, template or configuration cannot be used; 130 the print
was cancelled by Ctrl+C. The reason goes to stderr.
)");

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
        {QStringLiteral("template"), QStringLiteral("sheet: the template's number in Template.cf."),
         QStringLiteral("N")},
        {QStringLiteral("json"), QStringLiteral("check: print one JSON object.")},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("export: the JPEG to write; sheet: the page to write (.jpg or .bmp)."),
         QStringLiteral("FILE")},
        {QStringLiteral("print"), QStringLiteral("sheet: print the page on the photo printer.")},
        {QStringLiteral("data"), QStringLiteral("The working folder holding conf/."), QStringLiteral("DIR")},
    });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check, export or sheet"));
    parser.addPositionalArgument(QStringLiteral("photo"), QStringLiteral("The photo (JPEG or BMP); sheet takes up to five."));
    if (!parser.parse(QCoreApplication::arguments()))
        Stop(parser.errorText() + QStringLiteral(" (see framewise-cli --help)"));
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(Passes);
    if (parser.isSet(QStringLiteral("version")))
        parser.showVersion();
    const QStringList args = parser.positionalArguments();
    if (!args.isEmpty() && args[0] == u"sheet") {
        if (!parser.isSet(QStringLiteral("template")))
            Stop(QStringLiteral("sheet needs --template N (see framewise-cli --help)"));
        return Sheet(parser, args.mid(1));
    }
    if (args.size() != 2 || !parser.isSet(QStringLiteral("type")))
        Stop(QStringLiteral("needs a command, a photo and --type N (see framewise-cli --help)"));
    if (args[0] == u"check")
        return Check(parser, args[1]);
    if (args[0] == u"export")
        return Export(parser, args[1]);
    Stop(QStringLiteral("unknown command '%1' (check, export or sheet)").arg(args[0]));
}
