#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

// The calm studio look shared by every interface picture.
namespace Studio {

inline const QColor Ink(43, 54, 64);          // header bands, dark buttons
inline const QColor Slate(58, 71, 83);        // buttons
inline const QColor Teal(46, 125, 116);       // the one action that finishes a step
inline const QColor Mist(232, 236, 239);      // window background, top
inline const QColor Haze(221, 227, 232);      // window background, bottom
inline const QColor Rail(207, 215, 222);      // the button column
inline const QColor Line(203, 211, 218);      // hairlines around cards
inline const QColor Card(255, 255, 255);
inline const QColor Tray(247, 248, 249);
inline const QColor Muted(110, 120, 130);     // small print
inline const QColor Photo(214, 222, 230);     // photo frames on thumbnails

// A picture of `points` size painted at `scale` pixels a point: a painter on it
// draws in points.
inline QImage Canvas(QSize points, double scale, QImage::Format format = QImage::Format_RGB888)
{
    QImage image(points * scale, format);
    image.setDevicePixelRatio(scale);
    return image;
}

// The CJK face every label is written in, at a pixel size.
inline QFont Font(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

} // namespace Studio
