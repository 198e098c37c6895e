#pragma once

#include <QString>

// The folder a save dialog opens on: where it saved last, remembered per user
// under its own key, while that folder still exists.
[[nodiscard]] QString SaveFolder(const QString& dialog);
void RememberSaveFolder(const QString& dialog, const QString& savedFile);
