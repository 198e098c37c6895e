#include "SlotFill.h"

#include "FaceFinder.h"
#include "FaceFit.h"
#include "Orientation.h"
#include "PageGeometry.h"
#include "QuarterTurns.h"
#include "Rounding.h"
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

// The face finder sees upright faces only: the photo as the camera saw it
// first, then its other three quarter turns (a camera held sideways).
std::optional<FaceView> UprightFace(const QImage& photo)
{
    FaceView view{photo, {}};
    for (int turn = 0; turn < 4; ++turn) {
        view.search = FindFace(view.photo);
        if (view.search.count != FaceCount::None)
            return view;
        RotateQuarterCounterClockwise(view.photo);
    }
    return std::nullopt;
}

// A landscape slot holds an upright ID photo laid on its side: the face is
// placed in the upright frame, then photo and frame are turned together.
FaceFitted PlaceUpright(SlotState& slot, const FaceView& view)
{
    FaceFitted placed = FitFaceIntoFrame(view.photo, view.search, slot.IdType, QStringLiteral("portrait"));
    slot.SourceBmp = view.photo;
    if (IsPortrait(slot.Pic.PicAlign))
        return placed;
    FittedPicture& picture = placed.picture;
    const int uprightWidth = picture.bitmap.width();
    const int drawnWidth = roundHalfEven(picture.scale * view.photo.width());
    RotateQuarterCounterClockwise(slot.SourceBmp);
    RotateQuarterCounterClockwise(picture.bitmap);
    picture.offset = QPoint(picture.offset.y(), uprightWidth - picture.offset.x() - drawnWidth);
    return placed;
}

PhotoLook Look(const QImage& photo)
{
    PhotoLook look;
    try {
        look.view = UprightFace(photo);
    } catch (const std::runtime_error& error) {
        look.error = QString::fromUtf8(error.what());
    }
    return look;
}

} // namespace

std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace, const BackdropChoice& backdrop)
{
    PhotoLooks looks;
    return FillSlot(slot, photo, placeFace, backdrop, looks);
}

std::optional<QString> FillSlot(SlotState& slot, const QImage& photo, bool placeFace, const BackdropChoice& backdrop,
                                PhotoLooks& looks)
{
    slot.SourceBmp = photo;
    std::optional<FittedPicture> fitted;
    std::optional<IdCheck> check;
    QStringList notes;
    std::optional<FaceView> view;
    bool searched = false;
    if (placeFace || backdrop.any()) {
        auto found = looks.find(photo.cacheKey());
        if (found == looks.end())
            found = looks.emplace(photo.cacheKey(), Look(photo)).first;
        view = found->second.view;
        searched = found->second.error.isEmpty();
        // Without the detector the slot still gets its photo; the line says why.
        if (!searched)
            notes << found->second.error;
    }
    if (view) {
        // The backdrop is swapped on the upright photo, framed as the upright ID frame.
        notes << SwapChosenBackdrop(view->photo, view->search, slot.IdType, QStringLiteral("portrait"), backdrop);
        slot.SourceBmp = view->photo;
    } else {
        if (NeedsTurn(slot.SourceBmp, slot.Pic.PicAlign))
            RotateQuarterCounterClockwise(slot.SourceBmp);
        FaceSearch none;
        notes << SwapChosenBackdrop(slot.SourceBmp, none, slot.IdType, slot.Pic.PicAlign, backdrop);
    }
    if (placeFace && searched) {
        FaceFitted placed = view ? PlaceUpright(slot, *view)
                                 : FitFaceIntoFrame(slot.SourceBmp, FaceSearch{}, slot.IdType, slot.Pic.PicAlign);
        notes.prepend(FaceNotice(placed.faces));
        fitted = std::move(placed.picture);
        check = std::move(placed.check);
    }
    if (!fitted && NeedsTurn(slot.SourceBmp, slot.Pic.PicAlign))
        RotateQuarterCounterClockwise(slot.SourceBmp);
    if (!fitted) {
        const QSize frame = PlaceSlot(slot.Pic, 1.0, {}).printSize;
        fitted = FitPictureIntoFrame(slot.SourceBmp, frame.width(), frame.height());
    }
    if (fitted->enlarged)
        notes << QStringLiteral("照片小于相框，已放大至%1%").arg(roundHalfEven(fitted->scale * 100));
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
