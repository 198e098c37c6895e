#pragma once

#include "NewBackdrop.h"

#include <QPoint>
#include <QString>

// The adjustments the photo editor offers.
enum class AdjustKind { Brightness, Contrast, Colour, Zoom, Rotation, BlackWhite, FacePlacement, Backdrop };

// One change as the operator confirms it: `amount` for the slider kinds (zoom in
// percent), the three channel amounts for colour. A face placement sets the
// zoom and the rotation (`amount`, degrees) outright and moves the photo. A
// backdrop sets the new backdrop and its matte's marks outright.
struct Adjustment {
    AdjustKind kind = AdjustKind::Brightness;
    int amount = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
    double zoom = 1.0;
    QPoint from{}; // where the photo stood in the editing area, and where it goes
    QPoint to{};
    NewBackdrop backdrop{};
};

// How a slider kind presents itself: the dialog's caption (the button's hint),
// the name of its limits in Main.cf, and where its slider starts.
struct AdjustKindInfo {
    QString caption;
    QString configName;
    int start = 0;
};

[[nodiscard]] AdjustKindInfo InfoFor(AdjustKind kind);
