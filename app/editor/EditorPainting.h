#pragma once

#include <QString>

struct ImageControl;
class PhotoEdit;

// How the ruler labels its groups of ticks.
struct RulerLabels {
    int group = 10;
    QString unit = QStringLiteral("CM");
};

// Paints the editing area: white, the photo at its place, the ruler when shown,
// the yellow frame, the dotted guide lines, and a grey border around it all.
void RedrawEditor(ImageControl& area, const PhotoEdit& edit, const RulerLabels& labels,
                  bool ruleShown);
