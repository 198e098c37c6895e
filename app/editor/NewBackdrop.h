#pragma once

#include "PersonCutout.h"

#include <QColor>
#include <QList>

#include <optional>

// The marks a matte is solved with: what a cutout depends on besides the photo.
struct MatteMarks {
    QList<MatteStroke> strokes; // the operator's keep and remove marks, photo pixels
    double edgeWidth = 0;       // the matte's unknown band, photo pixels; 0: chosen from the photo

    bool operator==(const MatteMarks&) const = default;
};

// The new backdrop an edit puts behind the person, and the marks its matte is
// solved with. No colour: the photo keeps its own backdrop and the marks wait.
struct NewBackdrop {
    std::optional<QColor> colour;
    MatteMarks marks;

    bool operator==(const NewBackdrop&) const = default;
};
