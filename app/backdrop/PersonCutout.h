#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>

// A few points of the person's face, in pixels of the photo, when a face
// finder saw one: they seed the sure person and bound the backdrop's border.
struct FacePoints {
    QPointF leftEye, rightEye;
    QPointF chin;
    QList<QPointF> jaw; // along the jaw from ear to ear, as many as known
};

// An operator's brush stroke on the photo: what it covers is surely the person
// (Keep: a white shirt on a white backdrop) or surely backdrop (Remove: a gap
// between arm and body, a shadow).
enum class StrokeKind { Keep, Remove };

struct MatteStroke {
    StrokeKind kind = StrokeKind::Keep;
    double width = 20;     // brush diameter, photo pixels
    QList<QPointF> points; // photo pixels, in the order painted

    bool operator==(const MatteStroke&) const = default;
};

struct CutoutRequest {
    std::optional<FacePoints> face;
    QList<MatteStroke> strokes;
    double edgeWidth = 0; // width of the unknown band at the person's edge, photo pixels; 0: chosen from the photo
};

// The person taken off the studio backdrop, at the photo's full size.
struct Cutout {
    QImage matte;      // Format_Grayscale8: 255 the person, 0 the backdrop
    QImage foreground; // Format_BGR888: the person's own colour, the old backdrop taken out of the edges
    QColor backdrop;   // the old backdrop's mean colour
};

// A cutout, or why the photo's backdrop cannot be replaced (a Chinese sentence
// for the operator: the border is a room, a flag, a wall, not one backdrop).
struct CutoutResult {
    std::optional<Cutout> cutout;
    QString refusal;
};

// Why a photo of this size cannot be cut out at all (Chinese: too small, too
// narrow, too large), or empty when it can.
[[nodiscard]] QString UnusablePhotoSize(QSize size);

// Cuts the person in `photo` (any QImage format; converted as needed) off the
// backdrop seen along its border. A null or degenerate photo is refused too.
// Runs on the calling thread; safe to call from several threads at once.
[[nodiscard]] CutoutResult CutOutPerson(const QImage& photo, const CutoutRequest& request);

// The cutout on a flat `colour`, Format_BGR888 at the cutout's size.
[[nodiscard]] QImage CompositeOnColour(const Cutout& cutout, QColor colour);

// Whether the photo's border is one plain backdrop, and its colour: fast,
// for the ID check and to refuse a replacement before solving a matte.
struct BackdropAssessment {
    bool plain = false;
    QColor colour;  // mean colour of the backdrop seen
    QString reason; // why it is not plain (Chinese), empty when plain
};

[[nodiscard]] BackdropAssessment AssessBackdrop(const QImage& photo, const std::optional<FacePoints>& face);
