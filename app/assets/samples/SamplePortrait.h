#pragma once

#include <QColor>
#include <QImage>
#include <QSize>

// The look of one generated studio portrait: backdrop, skin, hair and clothes.
struct PortraitLook {
    QColor backdrop;
    QColor skin;
    QColor hair;
    QColor clothes;
    bool longHair = false;
};

// Paints a synthetic head-and-shoulders studio portrait of the given size,
// with the person centred; any aspect works (landscape shows more backdrop).
[[nodiscard]] QImage RenderPortrait(QSize size, const PortraitLook& look);
