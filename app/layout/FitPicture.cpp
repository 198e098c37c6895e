#include "FitPicture.h"

#include "Bitmap24.h"
#include "Resize.h"
#include "Rounding.h"

#include <QPainter>

#include <algorithm>

namespace {

// The largest picture, in frame areas, a smaller photo is enlarged to.
constexpr qint64 MaxCoverAreas = 16;

} // namespace

QSize FittedSize(QSize photo, QSize frame)
{
    const qint64 width = photo.width();
    const qint64 height = photo.height();
    const qint64 frameWidth = frame.width();
    const qint64 frameHeight = frame.height();
    if (photo.isEmpty() || (width == frameWidth && height == frameHeight))
        return photo;
    // Compares width / height >= frameWidth / frameHeight without dividing.
    // A photo of extreme shape keeps at least one pixel across.
    const auto atLeastOne = [](double side) { return std::max(1, roundHalfEven(side)); };
    const bool wider = width * frameHeight >= frameWidth * height;
    if (width <= frameWidth && height <= frameHeight) {
        // A white band inside the frame would print: a smaller photo is
        // enlarged until it covers the frame, the frame cutting the rest. A
        // sliver that would grow past the bound stays as it is.
        const QSize cover = wider ? QSize(atLeastOne(double(frameHeight * width) / double(height)), frame.height())
                                  : QSize(frame.width(), atLeastOne(double(frameWidth * height) / double(width)));
        const bool bounded = qint64(cover.width()) * cover.height() <= MaxCoverAreas * frameWidth * frameHeight;
        return bounded ? cover : photo;
    }
    if (wider)
        return {frame.width(), atLeastOne(double(frameWidth * height) / double(width))};
    return {atLeastOne(double(frameHeight * width) / double(height)), frame.height()};
}

double FittedScale(QSize photo, QSize fitted)
{
    if (photo.isEmpty() || fitted == photo)
        return 1.0;
    // A width held at one pixel (it would have rounded to 0) says nothing of
    // the shrink: the height does.
    const bool widthHeld = fitted.width() == 1 &&
                           2 * qint64(photo.width()) * fitted.height() <= photo.height();
    return widthHeld ? double(fitted.height()) / double(photo.height())
                     : double(fitted.width()) / double(photo.width());
}

FittedPicture FitPictureIntoFrame(const QImage& source, int frameWidth, int frameHeight)
{
    FittedPicture fitted{NewBitmap24(frameWidth, frameHeight, Qt::white), 1.0, {}, {}};
    QImage copy = Bitmap24Copy(source);
    const QSize size = FittedSize(copy.size(), QSize(frameWidth, frameHeight));
    if (size != copy.size()) {
        fitted.scale = FittedScale(copy.size(), size);
        fitted.enlarged = fitted.scale > 1.0;
        ResizeBitmap(copy, size.width(), size.height());
    }
    fitted.drawn = copy.size();
    fitted.offset = QPoint(roundHalfEven((frameWidth - copy.width()) / 2.0),
                           roundHalfEven((frameHeight - copy.height()) / 2.0));
    if (!fitted.bitmap.isNull() && !copy.isNull()) {
        QPainter painter(&fitted.bitmap);
        painter.drawImage(fitted.offset, copy);
    }
    return fitted;
}
