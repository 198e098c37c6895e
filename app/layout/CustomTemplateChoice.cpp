#include "CustomTemplateChoice.h"

#include "PrintResolution.h"

namespace {

QString PaperAlignOf(const CustomTemplateChoice& choice)
{
    return choice.Upright ? QStringLiteral("Portrait") : QStringLiteral("Landscape");
}

} // namespace

int32_t SpacingPixels(int32_t tenthsOfMm)
{
    return MmToPixels(tenthsOfMm / 10.0);
}

QString SpacingText(int32_t tenthsOfMm)
{
    return QString::number(tenthsOfMm / 10.0, 'f', 1);
}

SpacingRanges SpacingRangesFor(CaptionChoice caption)
{
    // 0.1 to 3.5 mm between bare photos; a caption's side needs 5 to 10 mm.
    const SliderRange plain{1, 35, 10};
    const SliderRange wide{50, 100, 50};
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
                             NumberedItem(config.IdTypes, choice.IdNo),
                             SpacingPixels(choice.HSpacing), SpacingPixels(choice.VSpacing));
}

int32_t ApplyCustomTemplate(Configuration& config, const CustomTemplateChoice& choice,
                            CustomLayoutValues& values)
{
    if (config.Templates.isEmpty())
        return 0;
    if (const CustomGrid grid = GridOfChoice(config, choice); grid.tooMany())
        return grid.count();
    values.HSpacing = SpacingPixels(choice.HSpacing);
    values.VSpacing = SpacingPixels(choice.VSpacing);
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
