#pragma once

#include <QImage>
#include <QPointF>

// A real photograph of a person, 512 x 512, as a 24-bit working bitmap; a null
// picture when it cannot be read.
[[nodiscard]] inline QImage RealPortrait()
{
    return QImage(QStringLiteral(FRAMEWISE_ASTRONAUT_PNG)).convertToFormat(QImage::Format_BGR888);
}

// Measured by hand on that photograph: the pupils, the chin and the top of the
// hair (between the last row of background and the first of hair).
inline constexpr QPointF PortraitLeftEye(203, 101);
inline constexpr QPointF PortraitRightEye(246, 103);
inline constexpr QPointF PortraitChin(222, 176.5);
inline constexpr QPointF PortraitCrown(229, 15.5);
// Millimetres per pixel when the photo is framed as a 35 x 45 mm ID photo,
// the head 30 mm from crown to chin.
inline constexpr double PortraitMmPerPixel = 30.0 / (176.5 - 15.5);
