#include "ApplyStateGroup.h"

#include "FreeRotation.h"
#include "Greyscale.h"
#include "Messages.h"
#include "PixelPasses.h"
#include "Resize.h"

QImage ApplyStateGroup(QImage bitmap, const StateGroup& group, const Cutout* person)
{
    if (!group.IsSet)
        ShowMessage(QStringLiteral("错误：当前状态组未设置！"));
    const std::optional<QColor>& colour = group.Backdrop.colour;
    const bool replaced = colour && person && person->foreground.size() == bitmap.size()
                          && person->matte.size() == bitmap.size();
    // The colour passes change the person alone: the new backdrop keeps its exact colour.
    if (replaced)
        bitmap = person->foreground;
    AdjustContrast(bitmap, group.ContrastSum);
    AdjustBrightness(bitmap, group.BrightnessSum);
    if (!replaced)
        ScaleBitmap(bitmap, group.ZoomFactor);
    if (group.BlackWhite)
        MakeGreyscale(bitmap);
    AdjustChannel(bitmap, RedChannel, group.RedSum);
    AdjustChannel(bitmap, GreenChannel, group.GreenSum);
    AdjustChannel(bitmap, BlueChannel, group.BlueSum);
    QColor fill = Qt::white;
    if (replaced) {
        bitmap = CompositeOnColour({person->matte, bitmap, person->backdrop}, *colour);
        ScaleBitmap(bitmap, group.ZoomFactor);
        fill = *colour;
    }
    if (group.RotationSum != 0)
        return RotateBitmap(bitmap, fill, group.RotationSum);
    return bitmap;
}
