#pragma once

#include "ConfigRecords.h"
#include "FaceFeatures.h"
#include "FacePlacement.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

#include <optional>

// One rule of an ID type measured on a framed photo.
struct RuleCheck {
    QString rule;  // the rule's name in reports: head_height, eye_line, crown_gap, ...
    QString label; // the operator's name for it
    double value = 0;             // millimetres, or degrees for the tilt
    std::optional<double> min, max;
    QString backdrop;             // the background rule's measured and wanted colours
    QString wanted;
    bool pass = true;
    bool judged = true; // false: measured from an estimate (the crown), neither passes nor fails
    QColor colour;      // the background's mean colour; `value` is then its unevenness
    int decimals = 1;             // as the value is measured
    QList<QPair<QString, double>> parts; // what the value is made of (the pose's yaw and pitch)

    // "头部高度 31.5 mm（28–33）"
    [[nodiscard]] QString readout() const;
};

// How a framed photo stands against its ID type's rules.
struct IdCheck {
    FaceCount faces = FaceCount::None;
    bool hasRules = false; // the type has rules measured on the photo
    bool crownSeen = false; // false: the crown is estimated, the background hiding it
    QList<RuleCheck> rules;

    [[nodiscard]] bool face() const { return faces == FaceCount::One; }
    // Every rule is judged and passes; false without a face where the type has rules.
    [[nodiscard]] bool pass() const;
    // A judged rule fails.
    [[nodiscard]] bool fails() const;
    // Every rule could be judged.
    [[nodiscard]] bool judged() const;
    // The failing rules' readouts, one per line, then those not judged.
    [[nodiscard]] QString failures() const;
    // Every rule's readout and verdict: "头部高度 31.5 mm（28–33）  通过".
    [[nodiscard]] QStringList report() const;
};

// Whether a type has any rule measured on the face or the background, or
// limits of the face's own rules other than the defaults.
[[nodiscard]] bool HasPhotoRules(const IdRules& rules);

// Measures the face of `photo` where `placement` puts it in the frame of
// `type`, against the type's rules; `framed` is the frame as filled, for the
// background. The eye line and heights count from the frame's edges in
// millimetres on the print.
[[nodiscard]] IdCheck CheckFramedFace(const FaceSearch& search, QSize photo, const FacePlacement& placement,
                                      const TIDType& type, const QImage& framed);
// The same with the photo itself, adding the rules of the face (FaceRules.h).
[[nodiscard]] IdCheck CheckFramedFace(const FaceSearch& search, const QImage& photo, const FacePlacement& placement,
                                      const TIDType& type, const QImage& framed);

// A frame's background above the head: its colour word (white, light, blue,
// red, other, or busy where it is not plain), its mean colour, and how far the
// two top corners differ (a side light, a shadow), as a colour distance.
struct BackgroundSeen {
    QString word;
    QColor colour;
    double unevenness = 0;
};
[[nodiscard]] BackgroundSeen SeeBackground(const QImage& framed, double crownY);
// The colour word of a plain backdrop's mean colour (8-bit channels).
[[nodiscard]] QString ColourWord(double r, double g, double b);
// Whether a backdrop seen as `seen` (a colour word) meets the wanted one.
[[nodiscard]] bool BackdropAccepts(Backdrop wanted, const QString& seen);
