#include "BackdropOption.h"

#include "CommandSupport.h"
#include "Configuration.h"

#include <QCommandLineParser>

BackdropColour ColourOption(const QCommandLineParser& parser, const QString& name, const BackdropPalette& palette)
{
    const QString text = parser.value(name);
    const std::optional<BackdropColour> colour = ParseBackdropColour(text, palette);
    if (!colour)
        Stop(QStringLiteral("--%1 needs white, blue, red or R,G,B (each 0 to 255), not '%2'").arg(name, text));
    return *colour;
}

BackdropChoice BackdropChoiceFor(const QCommandLineParser& parser, const Configuration& config)
{
    BackdropChoice choice;
    if (parser.isSet(QStringLiteral("backdrop")))
        choice.always = ColourOption(parser, QStringLiteral("backdrop"), config.Backdrops);
    else
        choice.whereRefused = config.ReplaceBackdrop;
    return choice;
}
