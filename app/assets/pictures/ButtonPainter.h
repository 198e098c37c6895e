#pragma once

#include "Icons.h"

#include <QImage>
#include <QPoint>
#include <QString>

enum class ButtonKind {
    Column,   // 96 x 56, icon over label: the main window's work steps
    Tool,     // 48 x 58, icon over a short label: the editor's adjustments
    Text,     // 90 x 34, label only: OK, cancel and the like
    Round,    // icon only, in a circle: page turns
    Bare,     // icon only, flat: minimise and close on the dark band
};

struct ButtonLook {
    ButtonKind kind;
    QSize size;
    Icon icon;
    QString label;
    QColor fill;
};

// Paints the button over the part of the backdrop it will stand on, so the
// picture blends into the window behind it.
[[nodiscard]] QImage PaintButton(const QImage& backdrop, QPoint place, const ButtonLook& look);

// The same button greyed out (an action that cannot be taken now).
[[nodiscard]] QImage PaintDisabledButton(const QImage& backdrop, QPoint place, ButtonLook look);
