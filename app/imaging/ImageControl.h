#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// A picture control: where it sits, its size, the picture it shows and the font
// its text is drawn with. The picture is also its drawing surface. Place and
// size are in screen points; the picture holds `ratio` pixels a point (the
// screen's device pixel ratio) and carries that ratio, so a painter draws on it
// in points.
struct ImageControl {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QImage picture;
    QFont font;
    double ratio = 1.0;

    // The control's size in pixels of its picture; a part pixel counts whole.
    [[nodiscard]] QSize pixelSize() const;
    // The drawing surface: the picture, made white at the control's pixel size
    // (24-bit) when the control shows none yet.
    QImage& canvas();
};

// The size in pixels that covers `points` at `ratio` pixels a point.
[[nodiscard]] QSize PixelsCovering(QSize points, double ratio);

// The control shows a 24-bit copy of the bitmap, shrunk to fit its pixel size
// keeping its proportions if it is larger; never enlarged. The bitmap is not
// changed.
void ShowBitmapInImage(ImageControl& control, const QImage& bitmap);

// LoadPictureFile, then ShowBitmapInImage. Throws PictureFileError.
void LoadPictureIntoImage(ImageControl& control, const QString& fileName);
