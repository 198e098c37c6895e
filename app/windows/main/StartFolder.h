#pragma once

#include <QString>

// The folder the source screen opens on: the one used last while it still
// exists, else the data folder's samples/ (so a new user sees photos at once);
// empty when neither exists.
[[nodiscard]] QString StartFolder(const QString& lastUsed, const QString& workDir);

// The folder whose photos were listed last, remembered per user.
[[nodiscard]] QString LastUsedFolder();
void RememberFolder(const QString& folder);
