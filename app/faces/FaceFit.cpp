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
    const QSize frame = FramePrintSize(type, picAlign);
    const FaceSearch search = FindFace(photo);
    const std::optional<FacePlacement> placed =
        search.count == FaceCount::One ? PlaceFace(photo.size(), search.face, type, picAlign, false)
                                       : std::nullopt;
    if (!placed)
        return {FitPictureIntoFrame(photo, frame.width(), frame.height()), search.count};
    QImage zoomed = photo;
    ScaleBitmap(zoomed, placed->zoom);
    FaceFitted fitted{{NewBitmap24(frame.width(), frame.height(), Qt::white), placed->zoom, placed->offset},
                      search.count};
    QPainter(&fitted.picture.bitmap).drawImage(placed->offset, zoomed);
    return fitted;
}
