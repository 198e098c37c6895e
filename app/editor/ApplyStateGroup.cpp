#include "ApplyStateGroup.h"

#include "FreeRotation.h"
#include "Greyscale.h"
#include "Messages.h"
#include "PixelPasses.h"
#include "Resize.h"
#include "Rounding.h"

#include <algorithm>

QSize ZoomedSize(QSize size, double zoom)
{
    return {std::max(1, roundHalfEven(zoom * size.width())), std::max(1, roundHalfEven(size.height() * zoom))};
}

QImage ApplyStateGroup(QImage bitmap, const StateGroup& group, const Cutout* person)
{
    if (!group.IsSet)
        ShowMessage(QStringLiteral("错误：当前状态组未设置！"));
    const std::optional<QColor>& colour = group.Backdrop.colour;
    const QSize zoomed = ZoomedSize(bitmap.size(), group.ZoomFactor);
    const bool replaced =
        colour && person && person->foreground.size() == zoomed && person->matte.size() == zoomed;
    // The colour passes change the person alone, at the zoomed size: the new
    // backdrop keeps its exact colour.
    if (replaced)
        bitmap = person->foreground;
    AdjustContrast(bitmap, group.ContrastSum);
    AdjustBrightness(bitmap, group.BrightnessSum);
    if (!replaced)
        ScaleBitmap(bitmap, group.ZoomFactor);
    // Black and white comes after the channels, so a colour change before it
    // leaves no tint: R = G = B.
    AdjustChannel(bitmap, RedChannel, group.RedSum);
    AdjustChannel(bitmap, GreenChannel, group.GreenSum);
    AdjustChannel(bitmap, BlueChannel, group.BlueSum);
    if (group.BlackWhite)
        MakeGreyscale(bitmap);
    QColor fill = Qt::white;
    if (replaced) {
        bitmap = CompositeOnColour({person->matte, bitmap, person->backdrop}, *colour);
        fill = *colour;
    }
    if (group.RotationSum != 0)
        return RotateBitmap(bitmap, fill, group.RotationSum);
    return bitmap;
}

QImage ApplyStateGroupColours(QImage bitmap, const StateGroup& group)
{
    AdjustContrast(bitmap, group.ContrastSum);
    AdjustBrightness(bitmap, group.BrightnessSum);
    AdjustChannel(bitmap, RedChannel, group.RedSum);
    AdjustChannel(bitmap, GreenChannel, group.GreenSum);
    AdjustChannel(bitmap, BlueChannel, group.BlueSum);
    if (group.BlackWhite)
        MakeGreyscale(bitmap);
    return bitmap;
}
