#pragma once

#include <QString>

// A crash of the watch (a fault signal, an abort) leaves a mark file on its
// way down; a kill or a power cut leaves none. So a restart can tell a photo
// that crashes the watch from one whose sheet was merely cut short.
//
// Marks crashes at `path` from now on, for the rest of the process.
void MarkCrashesAt(const QString& path);
// Whether a mark is at `path`; removes it.
[[nodiscard]] bool TakeCrashMark(const QString& path);
