#include "FaceFit.h"

#include "Bitmap24.h"
#include "EditorFrame.h"
#include "FaceFinder.h"
#include "Resize.h"

#include <QPainter>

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

FaceFitted FitFaceIntoFrame(const QImage& photo, const FaceSearch& search, const TIDType& type,
                            const QString& picAlign)
{
    const QSize frame = FramePrintSize(type, picAlign);
    const std::optional<FacePlacement> placed =
        search.count == FaceCount::One ? PlaceFace(photo.size(), search.face, type, picAlign, false)
                                       : std::nullopt;
    FaceFitted fitted{{}, search.count, {}};
    if (!placed) {
        fitted.picture = FitPictureIntoFrame(photo, frame.width(), frame.height());
        const FittedPicture& plain = fitted.picture;
        fitted.check = CheckFramedFace(search, photo, {plain.scale, 0, plain.offset}, type, plain.bitmap);
        return fitted;
    }
    QImage zoomed = photo;
    ScaleBitmap(zoomed, placed->zoom);
    fitted.picture = {NewBitmap24(frame.width(), frame.height(), Qt::white), placed->zoom, placed->offset};
    QPainter(&fitted.picture.bitmap).drawImage(placed->offset, zoomed);
    fitted.check = CheckFramedFace(search, photo, *placed, type, fitted.picture.bitmap);
    return fitted;
}
