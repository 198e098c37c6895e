#pragma once

#include <QWheelEvent>

// Whole notches of the mouse wheel, forward (towards the user) counted positive;
// a touchpad's small steps add up until they make one.
class WheelNotches {
public:
    int notches(const QWheelEvent& event)
    {
        rest_ -= event.angleDelta().y();
        const int whole = rest_ / QWheelEvent::DefaultDeltasPerStep;
        rest_ -= whole * QWheelEvent::DefaultDeltasPerStep;
        return whole;
    }

private:
    int rest_ = 0;
};
