// framewise-cli: ID photo checks, digital ID photos and printed sheets,
// without a display.
#include "BackdropCommand.h"
#include "CheckCommand.h"
#include "CommandSupport.h"
#include "ExportCommand.h"
#include "SheetCommand.h"
#include "WatchCommand.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace {

const QString Help = QStringLiteral(R"(Usage:
  framewise-cli check PHOTO --type N [--as-is] [--json] [--data DIR]
  framewise-cli export PHOTO --type N -o OUT.jpg [--backdrop COLOUR] [--data DIR]
  framewise-cli sheet --template N PHOTO... (-o PAGE.jpg|PAGE.bmp | --print) [--backdrop COLOUR]
                [--data DIR]
  framewise-cli watch DIR --template N (--print | --out DIR2) [--check] [--quiet | --json]
                [--settle SECONDS] [--backdrop COLOUR] [--data DIR]
  framewise-cli backdrop PHOTO --colour COLOUR -o OUT.jpg|OUT.png|OUT.bmp [--matte MATTE.png]
                [--data DIR]

check   places the face of PHOTO on the frame of ID type N (conf/IDType.cf)
        as a slot of the application does, measures it and prints each of
        the type's rules: head_height (chin to crown), eye_line (eyes above
        the bottom edge), crown_gap (top edge to crown), chin_gap (chin to
        bottom edge), face_width, in millimetres on the print; tilt in
        degrees; background (white, light, blue, red, other or busy). Every
        type with rules also gets the face's own, with defaults a type may
        change: eyes_open (eye aspect ratio), mouth_closed (lips apart over
        the eyes' distance), pose (yaw or pitch, degrees), sharpness,
        lighting (darker cheek over brighter), exposure (the face's mean
        brightness, percent), compression (JPEG block grid, 1 when clean),
        face_inside (mm from the face to the picture's edge), resolution
        (the photo's own pixels per mm on the print) and, with a digital
        photo, eye_distance (its pixels between the eyes).
        --json prints one JSON object instead:
        {"photo": ..., "type": N, "face": true, "rules": [{"rule": "tilt",
         "value": 1.2, "min": null, "max": 8, "pass": true, "judged": true},
         ...], "pass": true, "crown_seen": true}; crown_seen is false where
        a busy background hides the top of the head and its place is
        estimated: the rules measured from it (head_height, crown_gap) are
        then not judged ("judged": false, "pass": null).
        --as-is audits a photo framed already (a finished ID photo): it is
        only zoomed to cover the frame and centred, its face not placed again.
export  writes the framed photo at type N's digital size (DIGITAL_WIDTH x
        DIGITAL_HEIGHT) as a baseline sRGB JPEG whose quality is the highest
        (at most DIGITAL_QUALITY) that keeps the file inside
        DIGITAL_MIN_KB..DIGITAL_MAX_KB, its density the dpi of that size on
        the printed photo. A photo failing the type's rules is still written.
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
watch   makes one sheet of template N per photo (.jpg or .bmp) that arrives
        in DIR, one at a time in the order they arrive, as sheet does with
        that one photo: --print prints it, --out saves it as DIR2/NAME.jpg.
        A photo is taken once it is complete: closed after writing or moved
        in, or its size unchanged for --settle seconds (default 2); hidden
        names are left alone. Photos already in DIR are taken at the start.
        Then the photo moves into DIR/done/, or into DIR/failed/ with
        NAME.txt beside it giving the reason (a broken photo, a printer
        error with its code, and with --check the ID rules it fails). Each
        photo is printed exactly once: the job in hand is written down
        before each step, and a restart after a kill goes on from there (a
        page the printer already held counts as printed). A missing or busy
        printer leaves the photos waiting; they are tried every 5 seconds.
        --check stops at once (status 2) when the landmark model cannot be
        read.
        A line per sheet goes to stdout (time, photo, outcome), with a
        progress bar on a terminal; --json prints a JSON object per sheet
        instead, --quiet nothing. DIR/framewise-watch-YYYY-MM-DD.csv logs
        each sheet: time, photo, template, outcome, code. Ctrl+C or SIGTERM
        stop the watch between sheets; Ctrl+C also cancels a print whose
        page has not yet reached the printer, and its photo stays in DIR
        (a page the printer holds is printed first).

backdrop
        cuts the person out of the studio backdrop seen along the photo's
        border (its face, where one is found, marks the person surely) and
        writes the photo at full size on a flat COLOUR: white, blue or red
        (Main.cf [BACKDROP] White, Blue, Red; by default 255,255,255,
        67,142,219 and 255,0,0) or R,G,B. --matte also writes the cut as an
        8-bit PNG, 255 the person and 0 the backdrop. A border that is not one
        plain backdrop (a room, a flag, a wall) is refused: status 1.
--backdrop COLOUR
        export, sheet, watch: every photo is put on COLOUR first, as backdrop
        does; a face placed by the guide lines gets the colour above and
        beside the head where the photo has too little room. Without it,
        Main.cf [GENERAL] ReplaceBackdrop=true gives a photo the BACKDROP of
        its ID type (IDType.cf) where the type's BACKGROUND refuses the
        backdrop it has. A photo whose backdrop cannot be replaced is used as
        it is, and the reason is said; export then ends with status 1.

The configuration is DIR/conf (--data DIR), else ./conf, else the installed one.
Types and templates are numbered from 1 as in their files.

Exit status: 0 all rules pass (check), the file fits its window and the
photo its type's rules (export), or
the sheet was saved or printed, the backdrop replaced; 1 a rule fails or
cannot be judged (check), the backdrop is not plain enough to replace, no quality meets the size
window (the nearest is written), or the printer failed (its code and meaning
go to stderr) or the page could not be written; 2 no face, more than one face,
or the photo, type, template or configuration cannot be used; 130 the print
was cancelled by Ctrl+C. watch: 0 stopped between sheets; 1 the journal,
the log or a move failed (the watch stops rather than risk a second print);
2 unusable options or configuration; 130 a print was cancelled by Ctrl+C.
The reason goes to stderr.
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
        {QStringLiteral("json"), QStringLiteral("check: print one JSON object; watch: one per sheet.")},
        {QStringLiteral("as-is"), QStringLiteral("check: the photo is framed already; do not place its face.")},
        {{QStringLiteral("o"), QStringLiteral("output")},
         QStringLiteral("export: the JPEG to write; sheet: the page to write (.jpg or .bmp); "
                        "backdrop: the photo to write (.jpg, .png or .bmp)."),
         QStringLiteral("FILE")},
        {QStringLiteral("print"), QStringLiteral("sheet, watch: print the page on the photo printer.")},
        {QStringLiteral("out"), QStringLiteral("watch: the folder the pages are saved in."), QStringLiteral("DIR2")},
        {QStringLiteral("check"), QStringLiteral("watch: a photo failing its ID rules goes to failed/.")},
        {QStringLiteral("quiet"), QStringLiteral("watch: print nothing but errors.")},
        {QStringLiteral("settle"), QStringLiteral("watch: seconds a photo's size must stand still."),
         QStringLiteral("SECONDS")},
        {QStringLiteral("backdrop"),
         QStringLiteral("export, sheet, watch: put every photo on this backdrop colour first."),
         QStringLiteral("COLOUR")},
        {QStringLiteral("colour"), QStringLiteral("backdrop: the new backdrop colour (white, blue, red or R,G,B)."),
         QStringLiteral("COLOUR")},
        {QStringLiteral("matte"), QStringLiteral("backdrop: also write the person's matte as an 8-bit PNG."),
         QStringLiteral("MATTE.png")},
        {QStringLiteral("data"), QStringLiteral("The working folder holding conf/."), QStringLiteral("DIR")},
    });
    parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("check, export, sheet, watch or backdrop"));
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
    if (!args.isEmpty() && args[0] == u"watch") {
        if (!parser.isSet(QStringLiteral("template")))
            Stop(QStringLiteral("watch needs --template N (see framewise-cli --help)"));
        return Watch(parser, args.mid(1));
    }
    if (!args.isEmpty() && args[0] == u"backdrop")
        return ReplaceBackdrop(parser, args.mid(1));
    if (args.size() != 2 || !parser.isSet(QStringLiteral("type")))
        Stop(QStringLiteral("needs a command, a photo and --type N (see framewise-cli --help)"));
    if (args[0] == u"check")
        return Check(parser, args[1]);
    if (args[0] == u"export")
        return Export(parser, args[1]);
    Stop(QStringLiteral("unknown command '%1' (check, export, sheet, watch or backdrop)").arg(args[0]));
}
