#include "BackdropColour.h"

#include "IniFile.h"

std::optional<BackdropColour> ParseBackdropColour(const QString& text, const BackdropPalette& palette)
{
    const QString word = text.trimmed().toLower();
    if (word == u"white" || word == u"白")
        return palette.white;
    if (word == u"blue" || word == u"蓝")
        return palette.blue;
    if (word == u"red" || word == u"红")
        return palette.red;
    const QStringList parts = word.split(u',');
    if (parts.size() != 3)
        return std::nullopt;
    int channels[3] = {};
    for (int k = 0; k < 3; ++k) {
        bool ok = false;
        channels[k] = parts[k].trimmed().toInt(&ok);
        if (!ok || channels[k] < 0 || channels[k] > 255)
            return std::nullopt;
    }
    return BackdropColour{channels[0], channels[1], channels[2]};
}

QString BackdropColourText(const BackdropColour& colour)
{
    return QStringLiteral("%1,%2,%3").arg(colour.red).arg(colour.green).arg(colour.blue);
}

BackdropPalette ReadBackdropPalette(const IniFile& ini, QStringList& findings)
{
    BackdropPalette palette;
    const QString section = QStringLiteral("BACKDROP");
    const auto read = [&](const QString& key, BackdropColour& colour) {
        const QString text = ini.readText(section, key, {}).trimmed();
        if (text.isEmpty())
            return;
        // Only numbers here: a name would refer to the palette being read.
        const std::optional<BackdropColour> parsed = text.contains(u',') ? ParseBackdropColour(text, palette)
                                                                         : std::nullopt;
        if (parsed)
            colour = *parsed;
        else
            findings << QStringLiteral("错误：Main.cf 中 [BACKDROP] %1=%2 不是 R,G,B 颜色，仍用 %3。")
                            .arg(key, text, BackdropColourText(colour));
    };
    read(QStringLiteral("White"), palette.white);
    read(QStringLiteral("Blue"), palette.blue);
    read(QStringLiteral("Red"), palette.red);
    return palette;
}
