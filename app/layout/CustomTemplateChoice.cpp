#include "CustomTemplateChoice.h"

namespace {

QString PaperAlignOf(const CustomTemplateChoice& choice)
{
    return choice.Upright ? QStringLiteral("Portrait") : QStringLiteral("Landscape");
}

} // namespace

SpacingRanges SpacingRangesFor(CaptionChoice caption)
{
    const SliderRange plain{1, 40, 10};
    const SliderRange wide{60, 120, 60};
    switch (caption) {
    case CaptionChoice::Below:
        return {plain, wide};
    case CaptionChoice::Right:
        return {wide, plain};
    case CaptionChoice::None:
        break;
    }
    return {plain, plain};
}

CustomGrid GridOfChoice(const Configuration& config, const CustomTemplateChoice& choice)
{
    return ComputeCustomGrid(NumberedItem(config.PaperTypes, choice.PaperNo), PaperAlignOf(choice),
                             NumberedItem(config.IdTypes, choice.IdNo), choice.HSpacing,
                             choice.VSpacing);
}

int32_t ApplyCustomTemplate(Configuration& config, const CustomTemplateChoice& choice,
                            CustomLayoutValues& values)
{
    if (config.Templates.isEmpty())
        return 0;
    if (const CustomGrid grid = GridOfChoice(config, choice); grid.tooMany())
        return grid.count();
    values.HSpacing = choice.HSpacing;
    values.VSpacing = choice.VSpacing;
    TTemplate& custom = config.Templates.last();
    custom.PaperNo = choice.PaperNo;
    custom.PaperAlign = PaperAlignOf(choice);
    custom.Paper = NumberedItem(config.PaperTypes, choice.PaperNo);
    if (choice.Caption != CaptionChoice::None)
        values.CustomTextAlign = choice.Caption == CaptionChoice::Below ? QStringLiteral("Landscape")
                                                                        : QStringLiteral("Portrait");
    values.CustomHasText = choice.Caption != CaptionChoice::None;
    values.CustomIdNo = choice.IdNo;
    return LayoutCustomTemplate(custom, config.IdTypes, values);
}
