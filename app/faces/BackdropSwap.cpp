#include "BackdropSwap.h"

#include "FaceFinder.h"
#include "FacePlacement.h"
#include "IdCheck.h"

#include <QPainter>

namespace {

// Room added in a few rounds: a wider photo covers the frame at a smaller zoom,
// which can want more room again.
constexpr int ExtensionRounds = 3;

QColor ToQColor(BackdropColour colour)
{
    return QColor(colour.red, colour.green, colour.blue);
}

QImage Extended(const QImage& photo, const QMargins& room, BackdropColour colour)
{
    QImage canvas(photo.width() + room.left() + room.right(), photo.height() + room.top(), photo.format());
    canvas.fill(ToQColor(colour));
    QPainter(&canvas).drawImage(room.left(), room.top(), photo);
    return canvas;
}

void Move(FaceFeatures& face, QPointF by)
{
    face.box.translate(by);
    face.leftEye += by;
    face.rightEye += by;
    for (QPointF& point : face.landmarks)
        point += by;
}

} // namespace

std::optional<BackdropColour> BackdropFor(const QImage& photo, const FaceSearch& search, const TIDType& type,
                                          const BackdropChoice& choice)
{
    if (choice.always)
        return choice.always;
    if (!choice.whereRefused || !type.Backdrop || !type.Rules.background)
        return std::nullopt;
    const BackdropAssessment seen = AssessBackdrop(photo, FacePointsOf(search));
    const QString word = seen.plain ? ColourWord(seen.colour.red(), seen.colour.green(), seen.colour.blue())
                                    : QStringLiteral("busy");
    if (BackdropAccepts(*type.Rules.background, word))
        return std::nullopt;
    return type.Backdrop;
}

std::optional<FacePoints> FacePointsOf(const FaceSearch& search)
{
    if (search.count != FaceCount::One)
        return std::nullopt;
    const FaceFeatures& face = search.face;
    return FacePoints{face.leftEye, face.rightEye, face.chin(), face.jaw()};
}

CutoutResult CutOutOnto(const QImage& photo, const FaceSearch& search, BackdropColour colour, QImage& composite)
{
    CutoutResult result = CutOutPerson(photo, {FacePointsOf(search), {}, 0});
    if (result.cutout)
        composite = CompositeOnColour(*result.cutout, ToQColor(colour));
    return result;
}

SwappedBackdrop SwapBackdrop(const QImage& photo, const FaceSearch& search, const TIDType& type,
                             const QString& picAlign, BackdropColour colour)
{
    SwappedBackdrop swapped{photo, search, {}};
    const CutoutResult cut = CutOutOnto(photo, search, colour, swapped.photo);
    if (!cut.cutout) {
        swapped.refusal = cut.refusal;
        return swapped;
    }
    if (search.count != FaceCount::One)
        return swapped;
    FaceFeatures& face = swapped.search.face;
    MeasureCrown(swapped.photo, face);
    for (int round = 0; round < ExtensionRounds; ++round) {
        const QMargins room = RoomWanted(swapped.photo.size(), face, type, picAlign);
        if (room.isNull())
            break;
        swapped.photo = Extended(swapped.photo, room, colour);
        Move(face, QPointF(room.left(), room.top()));
    }
    return swapped;
}

QString SwapChosenBackdrop(QImage& photo, FaceSearch& search, const TIDType& type, const QString& picAlign,
                           const BackdropChoice& choice)
{
    const std::optional<BackdropColour> colour = BackdropFor(photo, search, type, choice);
    if (!colour)
        return {};
    SwappedBackdrop swapped = SwapBackdrop(photo, search, type, picAlign, *colour);
    photo = std::move(swapped.photo);
    search = std::move(swapped.search);
    return swapped.refusal;
}
