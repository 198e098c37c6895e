/*
 * Tells the operator, in a message naming the feature, that the photo editor or custom template is
 * still to come.
 */
#include "Placeholders.h"

#include "Messages.h"

namespace {

void NotYetAvailable(const QString& what)
{
    ShowMessage(QStringLiteral("%1功能尚在开发中，将在后续版本提供。").arg(what));
}

} // namespace

void ShowPicEditor(AppState&, TIdItem&)
{
    NotYetAvailable(QStringLiteral("照片编辑"));
}

void ShowSelfDefineTemplForm(AppState&)
{
    NotYetAvailable(QStringLiteral("自定义模板"));
}
