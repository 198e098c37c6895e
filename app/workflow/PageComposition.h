#pragma once

#include <QString>

struct AppState;

// Draws every slot's cropped result and caption into PageBmp, at its current size.
void ComposePage(AppState& state);

// Empty when the page can be printed or saved, else the message to show.
[[nodiscard]] QString CheckReadyToPrint(const AppState& state);
