#pragma once

#include <QString>

class QCommandLineParser;

// framewise-cli check: measures the photo's face against its ID type's rules
// and prints them; returns the exit status.
[[nodiscard]] int Check(const QCommandLineParser& parser, const QString& photoPath);
