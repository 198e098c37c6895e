#include "PrintQuality.h"

#include <QDir>

namespace {

const QString kSection = QStringLiteral("PRINT_ADJUST");

Resampling ReadResampling(const IniFile& ini, QStringList& findings)
{
    const QString text = ini.readText(kSection, QStringLiteral("Resampling"), QString()).trimmed().toLower();
    if (text == u"quality")
        return Resampling::Quality;
    if (!text.isEmpty() && text != u"nearest")
        findings << QStringLiteral("[PRINT_ADJUST] Resampling 的值“%1”无效，应为 nearest 或 quality；按 nearest 处理。")
                        .arg(text);
    return Resampling::Nearest;
}

RenderingIntent ReadIntent(const IniFile& ini, QStringList& findings)
{
    const QString text = ini.readText(kSection, QStringLiteral("RenderingIntent"), QString()).trimmed().toLower();
    if (text == u"relative")
        return RenderingIntent::RelativeColorimetric;
    if (!text.isEmpty() && text != u"perceptual")
        findings << QStringLiteral("[PRINT_ADJUST] RenderingIntent 的值“%1”无效，应为 perceptual 或 relative；按 perceptual 处理。")
                        .arg(text);
    return RenderingIntent::Perceptual;
}

// Relative to the working folder unless absolute; a backslash separates folders.
QString ReadProfilePath(const IniFile& ini, const QString& workDir)
{
    QString text = ini.readText(kSection, QStringLiteral("PrinterProfile"), QString()).trimmed();
    if (text.isEmpty())
        return {};
    text.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(workDir).absoluteFilePath(text));
}

} // namespace

PrintQuality ReadPrintQuality(const IniFile& ini, const QString& workDir, QStringList& findings)
{
    return {ReadResampling(ini, findings), ReadProfilePath(ini, workDir), ReadIntent(ini, findings)};
}
