#include "FacePlacement.h"

#include "EditorFrame.h"
#include "FitPicture.h"
#include "PrintResolution.h"
#include "Rounding.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A head tilted less than this is left as it is.
constexpr double LevelTolerance = 2.0;

QList<double> LinesInPixels(QList<double> millimetres)
{
    std::sort(millimetres.begin(), millimetres.end());
    for (double& line : millimetres)
        line *= PixelsPerMm;
    return millimetres;
}

double Middle(const QList<double>& lines)
{
    return lines[(lines.size() - 1) / 2];
}

// The offset along one axis closest to `wanted` that keeps the photo covering
// the frame, or inside it where the photo is the smaller.
int Clamped(double wanted, double photo, int frame)
{
    const double slack = frame - photo;
    return roundHalfEven(std::clamp(wanted, std::min(0.0, slack), std::max(0.0, slack)));
}

struct Turn {
    double cos;
    double sin;
};

Turn TurnFor(int degrees)
{
    const double radians = degrees * std::numbers::pi / 180;
    return {std::cos(radians), std::sin(radians)};
}

// Print pixels kept between a turned photo's edge and the frame, for the
// rounded offset and the smoothed edge of the turn.
constexpr double TurnedEdgeMargin = 2.0;

// The frame, turned back into the photo's own axes, with the margin: the box
// the zoomed photo must hold for the frame to show no canvas.
QSizeF TurnedFrame(QSize frame, int degrees)
{
    const Turn turn = TurnFor(degrees);
    const double w = frame.width() + 2 * TurnedEdgeMargin;
    const double h = frame.height() + 2 * TurnedEdgeMargin;
    return {w * std::abs(turn.cos) + h * std::abs(turn.sin), w * std::abs(turn.sin) + h * std::abs(turn.cos)};
}

// The least zoom at which the turned photo covers the whole frame, its
// corners' white wedges outside it.
double TurnedCover(QSize photo, QSize frame, int degrees)
{
    const QSizeF needed = TurnedFrame(frame, degrees);
    return std::max(needed.width() / photo.width(), needed.height() / photo.height());
}

} // namespace

QSizeF RenderedSize(QSize photo, double zoom, int degrees)
{
    const Turn turn = TurnFor(degrees);
    const double w = zoom * photo.width();
    const double h = zoom * photo.height();
    return {w * std::abs(turn.cos) + h * std::abs(turn.sin), w * std::abs(turn.sin) + h * std::abs(turn.cos)};
}

QPointF RenderedPoint(QPointF point, QSize photo, double zoom, int degrees)
{
    const Turn turn = TurnFor(degrees);
    const QSizeF canvas = RenderedSize(photo, zoom, degrees);
    const QPointF d = zoom * point - QPointF(zoom * photo.width() / 2, zoom * photo.height() / 2);
    return {canvas.width() / 2 + turn.cos * d.x() + turn.sin * d.y(),
            canvas.height() / 2 - turn.sin * d.x() + turn.cos * d.y()};
}

FacePlacement PlainFit(QSize photo, QSize frame)
{
    const QSize fitted = FittedSize(photo, frame);
    return {double(fitted.width()) / photo.width(), 0,
            QPoint(roundHalfEven((frame.width() - fitted.width()) / 2.0),
                   roundHalfEven((frame.height() - fitted.height()) / 2.0))};
}

namespace {

// Where the face's lines want the zoomed, turned photo, before it is held to
// cover the frame: its top-left corner in the frame.
struct WantedPlacement {
    double zoom = 1.0;
    int rotation = 0;
    QPointF corner;
    QSizeF turned; // the turned photo at zoom 1
    QSize frame;
};

std::optional<WantedPlacement> Want(QSize photo, const FaceFeatures& face, const TIDType& type,
                                    const QString& picAlign, bool level)
{
    const QList<double> across = LinesInPixels(type.HorizontalLimitLines);
    const QList<double> upright = LinesInPixels(type.VerticalLimitLines);
    if ((across.isEmpty() && upright.isEmpty()) || photo.isEmpty())
        return std::nullopt;
    const QSize frame = FramePrintSize(type, picAlign);

    WantedPlacement placement;
    placement.frame = frame;
    const double tilt = face.tiltDegrees();
    if (level && std::abs(tilt) > LevelTolerance)
        placement.rotation = roundHalfEven(tilt);
    // The face's points in the turned photo at zoom 1; zooming scales them all alike.
    const auto at = [&](QPointF p) { return RenderedPoint(p, photo, 1.0, placement.rotation); };
    const QPointF eyes = at(face.eyeMid());
    const QPointF chin = at(face.chin());
    const QPointF crown = at(face.crown());
    const QSizeF turned = RenderedSize(photo, 1.0, placement.rotation);
    placement.turned = turned;

    const double cover = placement.rotation == 0
                             ? std::max(frame.width() / turned.width(), frame.height() / turned.height())
                             : TurnedCover(photo, frame, placement.rotation);
    double zoom = cover;
    double top = (frame.height() - zoom * turned.height()) / 2;
    if (across.size() >= 3 && face.crownFound && chin.y() > crown.y()) {
        // A crown seen against the background sets the head's height exactly.
        zoom = std::max(cover, (across.back() - across.front()) / (chin.y() - crown.y()));
        top = across.front() - zoom * crown.y();
    } else if (across.size() >= 3 && chin.y() > eyes.y()) {
        const double eyeLine = Middle(across);
        zoom = std::max(cover, (across.back() - eyeLine) / (chin.y() - eyes.y()));
        top = eyeLine - zoom * eyes.y();
    } else if (across.size() == 2 && chin.y() > crown.y()) {
        zoom = std::max(cover, (across.back() - across.front()) / (chin.y() - crown.y()));
        top = across.front() - zoom * crown.y();
    } else if (!across.isEmpty()) {
        top = Middle(across) - zoom * eyes.y();
    }
    const double centreLine = upright.isEmpty() ? frame.width() / 2.0 : Middle(upright);
    placement.zoom = zoom;
    placement.corner = QPointF(centreLine - zoom * eyes.x(), top);
    return placement;
}

} // namespace

namespace {

// The corner closest to the wanted one at which the turned photo still covers
// the frame: the frame's centre, in the photo's own axes, held inside the
// photo by half the turned frame.
QPoint TurnedCorner(const WantedPlacement& wanted, QSize photo)
{
    const Turn turn = TurnFor(wanted.rotation);
    const QSizeF canvas = wanted.turned * wanted.zoom;
    const QPointF frameCentre(wanted.frame.width() / 2.0, wanted.frame.height() / 2.0);
    const QPointF e = frameCentre - wanted.corner - QPointF(canvas.width() / 2, canvas.height() / 2);
    const QSizeF needed = TurnedFrame(wanted.frame, wanted.rotation);
    const double roomX = std::max(0.0, (wanted.zoom * photo.width() - needed.width()) / 2);
    const double roomY = std::max(0.0, (wanted.zoom * photo.height() - needed.height()) / 2);
    const double vx = std::clamp(turn.cos * e.x() - turn.sin * e.y(), -roomX, roomX);
    const double vy = std::clamp(turn.sin * e.x() + turn.cos * e.y(), -roomY, roomY);
    const QPointF held(turn.cos * vx + turn.sin * vy, -turn.sin * vx + turn.cos * vy);
    const QPointF corner = frameCentre - QPointF(canvas.width() / 2, canvas.height() / 2) - held;
    return {roundHalfEven(corner.x()), roundHalfEven(corner.y())};
}

} // namespace

std::optional<FacePlacement> PlaceFace(QSize photo, const FaceFeatures& face, const TIDType& type,
                                       const QString& picAlign, bool level)
{
    const std::optional<WantedPlacement> wanted = Want(photo, face, type, picAlign, level);
    if (!wanted)
        return std::nullopt;
    const double zoom = wanted->zoom;
    if (wanted->rotation != 0)
        return FacePlacement{zoom, wanted->rotation, TurnedCorner(*wanted, photo)};
    return FacePlacement{zoom, wanted->rotation,
                         QPoint(Clamped(wanted->corner.x(), zoom * wanted->turned.width(), wanted->frame.width()),
                                Clamped(wanted->corner.y(), zoom * wanted->turned.height(), wanted->frame.height()))};
}

QMargins RoomWanted(QSize photo, const FaceFeatures& face, const TIDType& type, const QString& picAlign)
{
    const std::optional<WantedPlacement> wanted = Want(photo, face, type, picAlign, false);
    if (!wanted)
        return {};
    const double zoom = wanted->zoom;
    const auto source = [&](double framePixels) { return int(std::ceil(std::max(0.0, framePixels) / zoom)); };
    const double right = wanted->frame.width() - (wanted->corner.x() + zoom * wanted->turned.width());
    return QMargins(source(wanted->corner.x()), source(wanted->corner.y()), source(right), 0);
}
