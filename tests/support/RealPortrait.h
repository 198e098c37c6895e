#pragma once

#include <QImage>
#include <QPointF>

// A real photograph of a person, 512 x 512, as a 24-bit working bitmap; a null
// picture when it cannot be read.
[[nodiscard]] inline QImage RealPortrait()
{
    return QImage(QStringLiteral(FRAMEWISE_ASTRONAUT_PNG)).convertToFormat(QImage::Format_BGR888);
}

// Measured by hand on that photograph: the pupils and the chin.
inline constexpr QPointF PortraitLeftEye(203, 101);
inline constexpr QPointF PortraitRightEye(246, 103);
inline constexpr double PortraitChinY = 175;
