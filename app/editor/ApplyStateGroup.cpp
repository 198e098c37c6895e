#include "ApplyStateGroup.h"

#include "FreeRotation.h"
#include "Greyscale.h"
#include "Messages.h"
#include "PixelPasses.h"
#include "Resize.h"

QImage ApplyStateGroup(QImage bitmap, const StateGroup& group)
{
    if (!group.IsSet)
        ShowMessage(QStringLiteral("错误：当前状态组未设置！"));
    AdjustContrast(bitmap, group.ContrastSum);
    AdjustBrightness(bitmap, group.BrightnessSum);
    ScaleBitmap(bitmap, group.ZoomFactor);
    if (group.BlackWhite)
        MakeGreyscale(bitmap);
    AdjustChannel(bitmap, RedChannel, group.RedSum);
    AdjustChannel(bitmap, GreenChannel, group.GreenSum);
    AdjustChannel(bitmap, BlueChannel, group.BlueSum);
    if (group.RotationSum != 0)
        return RotateBitmap(bitmap, Qt::white, group.RotationSum);
    return bitmap;
}

QImage ApplyStateGroupColours(QImage bitmap, const StateGroup& group)
{
    AdjustContrast(bitmap, group.ContrastSum);
    AdjustBrightness(bitmap, group.BrightnessSum);
    if (group.BlackWhite)
        MakeGreyscale(bitmap);
    AdjustChannel(bitmap, RedChannel, group.RedSum);
    AdjustChannel(bitmap, GreenChannel, group.GreenSum);
    AdjustChannel(bitmap, BlueChannel, group.BlueSum);
    return bitmap;
}
