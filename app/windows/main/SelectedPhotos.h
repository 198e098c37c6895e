#pragma once

#include "AppState.h"

// The strip of up to five selected photos, photo 1 the oldest.

// Whether the full file name is among the selected photos, letter case counting.
[[nodiscard]] bool IsAlreadySelected(const AppState& state, const QString& name);

enum class SelectOutcome {
    Added,          // photo SelectedCount is new
    PushedOutFirst, // the strip was full: photos moved down one place, the new one is photo 5
};

// Adds a loaded photo at the end of the strip; a full strip drops its first photo.
SelectOutcome AddSelectedPhoto(AppState& state, const QString& name, const QImage& bitmap);

// Removes photo n and closes the gap; photo numbers outside the strip change nothing.
// Returns whether a photo was removed.
bool RemoveSelectedPhoto(AppState& state, int n);

// Debug mode's record of the strip: the pictures 1.bmp to n.bmp and the names.
void WriteSelectedPhotosDebug(const AppState& state);
