#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// A picture control: where it sits, its size, the picture it shows and the font
// its text is drawn with. The picture is also its drawing surface.
struct ImageControl {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QImage picture;
    QFont font;

    // The drawing surface: the picture, made white at the control's size (24-bit)
    // when the control shows none yet.
    QImage& canvas();
};

// The control shows a 24-bit copy of the bitmap, shrunk to fit keeping its
// proportions if it is larger than the control; never enlarged. The bitmap is
// not changed.
void ShowBitmapInImage(ImageControl& control, const QImage& bitmap);

// LoadPictureFile, then ShowBitmapInImage. Throws PictureFileError.
void LoadPictureIntoImage(ImageControl& control, const QString& fileName);
