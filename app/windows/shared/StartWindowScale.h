#pragma once

// Sets how large the windows are drawn from the working folder's Main.cf
// (WindowScale), before the application object exists: Qt takes the factor
// only then. A QT_SCALE_FACTOR the user set stands.
void ApplyWindowScale(int& argc, char** argv);
