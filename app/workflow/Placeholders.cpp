#include "Placeholders.h"

#include "Messages.h"

namespace {

void NotYetAvailable(const QString& what)
{
    ShowMessage(QStringLiteral("%1功能尚在开发中，将在后续版本提供。").arg(what));
}

} // namespace

void PrintPage(AppState&)
{
    NotYetAvailable(QStringLiteral("打印"));
}

void SavePage(AppState&)
{
    NotYetAvailable(QStringLiteral("保存"));
}
