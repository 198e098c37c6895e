#pragma once

#include <QRect>
#include <QString>

#include <vector>

struct AppState;

// Draws every slot's cropped result and caption into PageBmp, at its current
// size, and the cut marks when Main.cf asks for them.
void ComposePage(AppState& state);

// The cut marks around the slots of the last build, in print pixels; none
// unless Main.cf asks for them.
[[nodiscard]] std::vector<QRect> SlotCutMarks(const AppState& state);

// Empty when the page can be printed or saved, else the message to show.
[[nodiscard]] QString CheckReadyToPrint(const AppState& state);
