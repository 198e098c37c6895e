#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where a dialog of `dialog` size opens so the editor's picture stays in view:
// right of the picture, else left of it, below it or above it, whichever lies
// wholly on the screen first; else right of it, held on the screen.
[[nodiscard]] QPoint BesidePicture(const QRect& picture, QSize dialog, const QRect& screen);
