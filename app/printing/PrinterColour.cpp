#include "PrinterColour.h"

PrinterColour LoadPrinterColour(const PrintQuality& quality, QStringList& findings)
{
    if (quality.printerProfile.isEmpty())
        return {};
    try {
        const QByteArray profile = ReadProfileFile(quality.printerProfile);
        return {ColourTransform::FromSrgb(profile, quality.intent),
                ColourTransform::ProofOn(profile, quality.intent)};
    } catch (const NotRgbProfileError&) {
        findings << QStringLiteral("打印机颜色配置文件“%1”不是RGB配置文件，打印时不做颜色转换。")
                        .arg(quality.printerProfile);
        return {};
    } catch (const ColourProfileError&) {
        findings << QStringLiteral("找不到或无法读取打印机颜色配置文件“%1”，打印时不做颜色转换。")
                        .arg(quality.printerProfile);
        return {};
    }
}
