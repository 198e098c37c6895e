#pragma once

#include <QString>
#include <QStringList>

// Room for this many names; further pictures of a folder are left out.
inline constexpr int MaxFolderFiles = 1024;

// The names of the picture files in a folder: every "*.bmp", then every
// "*.jpg", matched without regard to letter case, each group sorted by name.
// Only regular files count (links to them included): a FIFO or device would
// block the reader. Names are given as DecodeFileName makes them, so every one
// opens. An unreadable folder lists nothing.
[[nodiscard]] QStringList ListPictureFiles(const QString& folder);
