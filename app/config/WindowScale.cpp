#include "WindowScale.h"

#include <array>

namespace {

constexpr std::array Factors{2.0, 1.5, 1.0}; // largest first
constexpr QSize Layout(800, 600);

} // namespace

WindowScale ReadWindowScale(const IniFile& ini, QStringList& findings)
{
    const QString text = ini.readText(QStringLiteral("GENERAL"), QStringLiteral("WindowScale"), {});
    if (text.isEmpty())
        return {};
    if (text.compare(u"auto", Qt::CaseInsensitive) == 0)
        return {true, 1.0};
    bool number = false;
    const double factor = text.toDouble(&number);
    for (double allowed : Factors)
        if (number && factor == allowed)
            return {false, factor};
    findings << QStringLiteral("Main.cf的WindowScale“%1”无效，应为auto、1、1.5或2，按1显示。").arg(text);
    return {};
}

double ScaleForScreen(const WindowScale& scale, QSize available)
{
    if (!scale.automatic)
        return scale.factor;
    for (double factor : Factors)
        if (Layout.width() * factor <= available.width() && Layout.height() * factor <= available.height())
            return factor;
    return 1.0;
}
