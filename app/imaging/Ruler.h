#pragma once

#include <QColor>
#include <QString>

struct ImageControl;

// Draws a tick every step pixels along the top edge and then the left edge of
// the control, each one step long; every group-th tick is two pixels wide and
// labelled with its number of groups and the unit ("1CM", "2CM", ...) in the
// control's font. Nothing is drawn for a step that is not positive; a group
// that is not positive labels no tick.
void DrawRuler(ImageControl& control, const QColor& colour, int group, const QString& unit, double step);
