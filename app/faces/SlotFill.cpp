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

std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace, const BackdropChoice& backdrop)
{
    slot.SourceBmp = photo;
    if (NeedsTurn(slot.SourceBmp, slot.Pic.PicAlign))
        RotateQuarterCounterClockwise(slot.SourceBmp);
    std::optional<FittedPicture> fitted;
    std::optional<IdCheck> check;
    QStringList notes;
    FaceSearch search;
    bool searched = false;
    if (placeFace || backdrop.any()) {
        try {
            search = FindFace(slot.SourceBmp);
            searched = true;
        } catch (const std::runtime_error& error) {
            // Without the detector the slot still gets its photo; the line says why.
            notes << QString::fromUtf8(error.what());
        }
    }
    notes << SwapChosenBackdrop(slot.SourceBmp, search, slot.IdType, slot.Pic.PicAlign, backdrop);
    if (placeFace && searched) {
        FaceFitted placed = FitFaceIntoFrame(slot.SourceBmp, search, slot.IdType, slot.Pic.PicAlign);
        notes.prepend(FaceNotice(placed.faces));
        fitted = std::move(placed.picture);
        check = std::move(placed.check);
    }
    if (!fitted) {
        const QSize frame = PlaceSlot(slot.Pic, 1.0, {}).printSize;
        fitted = FitPictureIntoFrame(slot.SourceBmp, frame.width(), frame.height());
    }
    slot.CroppedBmp = std::move(fitted->bitmap);
    slot.PhotoZoom = fitted->scale;
    slot.PhotoOffset = fitted->offset;
    slot.NoteCroppedFrom(slot.SourceBmp, QRectF(slot.PhotoOffset, fitted->drawn));
    if (check)
        MarkSlot(slot, *check);
    else
        CheckSlot(slot);
    notes.removeAll(QString());
    if (notes.isEmpty() && !placeFace)
        return std::nullopt;
    return notes.join(QStringLiteral("；"));
}
