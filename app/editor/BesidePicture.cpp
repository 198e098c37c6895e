#include "BesidePicture.h"

#include <algorithm>

namespace {

// Room left between the picture and the dialog (and its window frame).
constexpr int Gap = 8;

} // namespace

QPoint BesidePicture(const QRect& picture, QSize dialog, const QRect& screen)
{
    const QPoint right(picture.right() + 1 + Gap, picture.top());
    const QPoint candidates[] = {
        right,
        {picture.left() - Gap - dialog.width(), picture.top()},
        {picture.left(), picture.bottom() + 1 + Gap},
        {picture.left(), picture.top() - Gap - dialog.height()},
    };
    for (const QPoint& at : candidates)
        if (screen.contains(QRect(at, dialog)))
            return at;
    return {std::clamp(right.x(), screen.left(), std::max(screen.left(), screen.right() + 1 - dialog.width())),
            std::clamp(right.y(), screen.top(), std::max(screen.top(), screen.bottom() + 1 - dialog.height()))};
}
