#pragma once

#include <QStringList>

class QCommandLineParser;

// framewise-cli watch: makes one sheet per photo that arrives in a folder,
// printed (--print) or saved (--out DIR2), exactly once; returns the exit status.
[[nodiscard]] int Watch(const QCommandLineParser& parser, const QStringList& folders);
