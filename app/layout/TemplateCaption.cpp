#include "TemplateCaption.h"

QString TemplateCaption(const TTemplate& templ)
{
    const QString paper = templ.Paper.Desc.trimmed();
    if (paper.isEmpty() || templ.Desc.contains(paper))
        return templ.Desc;
    return templ.Desc + QStringLiteral("（") + paper + QStringLiteral("）");
}
