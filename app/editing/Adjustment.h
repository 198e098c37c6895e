#pragma once

#include <QString>

// The adjustments the photo editor offers.
enum class AdjustKind { Brightness, Contrast, Colour, Zoom, Rotation, BlackWhite };

// One change as the operator confirms it: `amount` for the slider kinds (zoom in
// percent), the three channel amounts for colour.
struct Adjustment {
    AdjustKind kind = AdjustKind::Brightness;
    int amount = 0;
    int red = 0;
    int green = 0;
    int blue = 0;
};

// How a slider kind presents itself: the dialog's caption (the button's hint),
// the name of its limits in Main.cf, and where its slider starts.
struct AdjustKindInfo {
    QString caption;
    QString configName;
    int start = 0;
};

[[nodiscard]] AdjustKindInfo InfoFor(AdjustKind kind);
