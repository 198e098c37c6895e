#include "SlotFill.h"

#include "FaceFinder.h"
#include "FaceFit.h"
#include "PageGeometry.h"
#include "QuarterTurns.h"
#include "SlotCheck.h"

#include <stdexcept>

namespace {

// Whether a photo must be turned a quarter to match the slot's orientation.
bool NeedsTurn(const QImage& photo, const QString& picAlign)
{
    const QString word = picAlign.toLower();
    return (word == u"portrait" && photo.width() > photo.height())
        || (word == u"landscape" && photo.height() > photo.width());
}

} // namespace

std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace)
{
    slot.SourceBmp = photo;
    if (NeedsTurn(slot.SourceBmp, slot.Pic.PicAlign))
        RotateQuarterCounterClockwise(slot.SourceBmp);
    std::optional<QString> notice;
    std::optional<FittedPicture> fitted;
    std::optional<IdCheck> check;
    if (placeFace) {
        try {
            FaceFitted placed = FitFaceIntoFrame(slot.SourceBmp, slot.IdType, slot.Pic.PicAlign);
            notice = FaceNotice(placed.faces);
            fitted = std::move(placed.picture);
            check = std::move(placed.check);
        } catch (const std::runtime_error& error) {
            // Without the detector the slot still gets its photo; the line says why.
            notice = QString::fromUtf8(error.what());
        }
    }
    if (!fitted) {
        const QSize frame = PlaceSlot(slot.Pic, 1.0, {}).printSize;
        fitted = FitPictureIntoFrame(slot.SourceBmp, frame.width(), frame.height());
    }
    slot.CroppedBmp = std::move(fitted->bitmap);
    slot.PhotoZoom = fitted->scale;
    slot.PhotoOffset = fitted->offset;
    if (check)
        MarkSlot(slot, *check);
    else
        CheckSlot(slot);
    return notice;
}
