#include "FaceFit.h"

#include "Bitmap24.h"
#include "EditorFrame.h"
#include "FaceFinder.h"
#include "Resize.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

FacePlacement PlacementFor(const QImage& photo, const FaceSearch& search, const TIDType& type,
                           const QString& picAlign, bool level)
{
    if (search.count == FaceCount::One)
        if (const auto placed = PlaceFace(photo.size(), search.face, type, picAlign, level))
            return *placed;
    return PlainFit(photo.size(), FramePrintSize(type, picAlign));
}

FaceFitted FitFaceIntoFrame(const QImage& photo, const TIDType& type, const QString& picAlign)
{
    return FitFaceIntoFrame(photo, FindFace(photo), type, picAlign);
}

namespace {

FaceFitted DrawPlaced(const QImage& photo, const FaceSearch& search, const TIDType& type, QSize frame,
                      const FacePlacement& placement)
{
    QImage zoomed = photo;
    ScaleBitmap(zoomed, placement.zoom);
    FaceFitted fitted{{NewBitmap24(frame.width(), frame.height(), Qt::white), placement.zoom, placement.offset,
                       zoomed.size()},
                      search.count, {}};
    QPainter(&fitted.picture.bitmap).drawImage(placement.offset, zoomed);
    fitted.check = CheckFramedFace(search, photo, placement, type, fitted.picture.bitmap);
    return fitted;
}

} // namespace

FaceFitted FitFaceIntoFrame(const QImage& photo, const FaceSearch& search, const TIDType& type,
                            const QString& picAlign)
{
    const QSize frame = FramePrintSize(type, picAlign);
    const std::optional<FacePlacement> placed =
        search.count == FaceCount::One ? PlaceFace(photo.size(), search.face, type, picAlign, false)
                                       : std::nullopt;
    if (placed)
        return DrawPlaced(photo, search, type, frame, *placed);
    FaceFitted fitted{FitPictureIntoFrame(photo, frame.width(), frame.height()), search.count, {}};
    const FittedPicture& plain = fitted.picture;
    fitted.check = CheckFramedFace(search, photo, {plain.scale, 0, plain.offset}, type, plain.bitmap);
    return fitted;
}

FaceFitted FitAsFramed(const QImage& photo, const FaceSearch& search, const TIDType& type, const QString& picAlign)
{
    const QSize frame = FramePrintSize(type, picAlign);
    const double zoom = std::max(frame.width() / double(photo.width()), frame.height() / double(photo.height()));
    const QPointF offset((frame.width() - photo.width() * zoom) / 2, (frame.height() - photo.height() * zoom) / 2);
    // Only the part that shows is drawn: a sliver of a photo would be enormous zoomed whole.
    const QSize drawn(int(std::lround(photo.width() * zoom)), int(std::lround(photo.height() * zoom)));
    FaceFitted fitted{{NewBitmap24(frame.width(), frame.height(), Qt::white), zoom, offset.toPoint(), drawn},
                      search.count, {}};
    QPainter painter(&fitted.picture.bitmap);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF shown(-offset / zoom, QSizeF(frame) / zoom);
    painter.drawImage(QRectF(QPointF(), QSizeF(frame)), photo, shown);
    painter.end();
    fitted.check = CheckFramedFace(search, photo, {zoom, 0, offset.toPoint()}, type, fitted.picture.bitmap);
    return fitted;
}
