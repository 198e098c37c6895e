#pragma once

#include "IniFile.h"

#include <QSize>
#include <QStringList>

// How large the windows' fixed layout is drawn: Main.cf's [GENERAL] WindowScale,
// "auto" or a factor of 1, 1.5 or 2. Missing: 1, the layout's own size.
struct WindowScale {
    bool automatic = false;
    double factor = 1.0;
};

[[nodiscard]] WindowScale ReadWindowScale(const IniFile& ini, QStringList& findings);

// The factor on a screen with `available` room: automatic takes the largest
// that fits the 800 x 600 window.
[[nodiscard]] double ScaleForScreen(const WindowScale& scale, QSize available);
