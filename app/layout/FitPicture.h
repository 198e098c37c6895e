#pragma once

#include <QImage>
#include <QPoint>

struct FittedPicture {
    QImage bitmap;  // the frame's size, white, with the picture drawn into it
    double scale;   // new picture width / old picture width; 1.0 when not shrunk
    QPoint offset;  // where the picture's top-left corner lies in the frame
    QSize drawn;    // the picture's size as drawn, which the frame may cut
};

// The size a picture of `photo` pixels takes in the frame: shrunk to fit with
// its proportions kept if it is larger, never enlarged; at least one pixel each way.
[[nodiscard]] QSize FittedSize(QSize photo, QSize frame);

// The scale of a photo fitted to `fitted`: the new width over the old, or the
// new height over the old where the width was held at one pixel; never 0.
[[nodiscard]] double FittedScale(QSize photo, QSize fitted);

// Draws the source into a white frame, shrunk to fit if it is larger (never
// enlarged) and centred. The source is not changed.
[[nodiscard]] FittedPicture FitPictureIntoFrame(const QImage& source, int frameWidth, int frameHeight);
