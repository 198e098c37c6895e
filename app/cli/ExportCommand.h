#pragma once

#include <QString>

class QCommandLineParser;

// framewise-cli export: writes the framed photo as a digital ID photo JPEG
// inside its type's size window; returns the exit status.
[[nodiscard]] int Export(const QCommandLineParser& parser, const QString& photoPath);
