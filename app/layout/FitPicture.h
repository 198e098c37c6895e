#pragma once

#include <QImage>
#include <QPoint>

struct FittedPicture {
    QImage bitmap;  // the frame's size, white, with the picture drawn into it
    double scale;   // new picture width / old picture width; 1.0 when kept
    QPoint offset;  // where the picture's top-left corner lies in the frame
    QSize drawn;    // the picture's size as drawn, which the frame may cut
    bool enlarged = false; // a photo smaller than the frame, enlarged to cover it
};

// The size a picture of `photo` pixels takes in the frame, its proportions
// kept: shrunk to fit if it is larger; enlarged to cover the frame if it is
// smaller both ways (unless a sliver would grow past 16 frames' area); at
// least one pixel each way.
[[nodiscard]] QSize FittedSize(QSize photo, QSize frame);

// The scale of a photo fitted to `fitted`: the new width over the old, or the
// new height over the old where the width was held at one pixel; never 0.
[[nodiscard]] double FittedScale(QSize photo, QSize fitted);

// Draws the source into a white frame at its FittedSize, centred. The source
// is not changed.
[[nodiscard]] FittedPicture FitPictureIntoFrame(const QImage& source, int frameWidth, int frameHeight);
