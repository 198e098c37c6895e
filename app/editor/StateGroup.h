#pragma once

#include "NewBackdrop.h"

#include <QPoint>

#include <cstdint>
#include <optional>

// Where an entry moved the photo in the editing area, so that Undo and Redo
// can move it back and forth.
struct PhotoMove {
    QPoint from;
    QPoint to;

    bool operator==(const PhotoMove&) const = default;
};

// One entry of the adjustment history: the running totals of every adjustment
// of an edit, rendered onto a picture by ApplyStateGroup.
struct StateGroup {
    bool IsSet = false;
    int32_t ContrastSum = 0;
    int32_t BrightnessSum = 0;
    int32_t RedSum = 0;
    int32_t GreenSum = 0;
    int32_t BlueSum = 0;
    bool BlackWhite = false;
    double ZoomFactor = 1.0; // relative to the slot's source picture
    int32_t RotationSum = 0; // degrees
    std::optional<PhotoMove> Move; // set on the entry of a face placement only
    NewBackdrop Backdrop;       // none: the photo's own backdrop

    bool operator==(const StateGroup&) const = default;
};
