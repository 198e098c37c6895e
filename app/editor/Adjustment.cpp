#include "Adjustment.h"

AdjustKindInfo InfoFor(AdjustKind kind)
{
    switch (kind) {
    case AdjustKind::Brightness:
        return {QStringLiteral("调节亮度"), QStringLiteral("Bright"), 0};
    case AdjustKind::Contrast:
        return {QStringLiteral("调节对比度"), QStringLiteral("Contrast"), 0};
    case AdjustKind::Colour:
        return {QStringLiteral("调节颜色"), QStringLiteral("Color"), 0};
    case AdjustKind::Zoom:
        return {QStringLiteral("缩放"), QStringLiteral("Zoom"), 100};
    case AdjustKind::Rotation:
        return {QStringLiteral("旋转"), QStringLiteral("Rotate"), 0};
    case AdjustKind::FacePlacement:
        return {QStringLiteral("自动定位"), {}, 0};
    case AdjustKind::Backdrop:
        return {QStringLiteral("换底色"), {}, 0};
    case AdjustKind::BlackWhite:
        break;
    }
    return {QStringLiteral("黑白模式"), {}, 0};
}
