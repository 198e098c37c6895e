#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

// A face as the face finder saw it, in pixels of the photo it searched.
struct FaceFeatures {
    QRectF box;                  // the detector's box around the face
    QPointF leftEye, rightEye;   // eye centres, left and right in the picture
    bool eyesFound = false;      // false: the eyes are estimated from the box
    double chinBelowEyes = 0;    // chin, along the face's upright axis from the eyes' midpoint
    double crownAboveEyes = 0;   // top of the head, likewise
    bool crownFound = false;     // false: the crown is estimated from the face's proportions
    double faceWidth = 0;        // from cheek to cheek at the ears
    QList<QPointF> landmarks;    // the 68 points of the iBUG scheme; empty where estimated

    [[nodiscard]] QPointF eyeMid() const { return (leftEye + rightEye) / 2; }
    // How far the eye line is turned from level, degrees, positive when the
    // right eye sits lower (clockwise on the screen).
    [[nodiscard]] double tiltDegrees() const;
    [[nodiscard]] QPointF chin() const;
    [[nodiscard]] QPointF crown() const;
    // The jaw's landmarks from ear to ear; empty where estimated.
    [[nodiscard]] QList<QPointF> jaw() const { return landmarks.mid(0, 17); }
};

enum class FaceCount { None, One, Several };

// What a search found; `face` holds the one face when count is One.
struct FaceSearch {
    FaceCount count = FaceCount::None;
    FaceFeatures face;
};
