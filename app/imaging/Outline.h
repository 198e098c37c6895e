#pragma once

#include <QColor>

struct ImageControl;

enum class PenStyle { Solid, Dotted, Clear };

// Draws the closed outline through (left, top), (right, top), (right, bottom)
// and (left, bottom) on the control. A clear pen draws nothing.
void DrawRectangleOutline(ImageControl& control, const QColor& colour, PenStyle style,
                          int left, int top, int right, int bottom, int penWidth);

// The outline inset from all four edges, with a pen as wide as the inset.
void DrawImageBorder(ImageControl& control, const QColor& colour, PenStyle style, int inset);

// Red, dotted, inset 1: marks the chosen control.
void DrawRedDottedBorder(ImageControl& control);
