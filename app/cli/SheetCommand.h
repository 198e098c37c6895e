#pragma once

#include <QStringList>

class QCommandLineParser;

// framewise-cli sheet: fills a template with up to five photos as the
// window's preview does, then saves the page (-o) or prints it on the photo
// printer (--print); returns the exit status.
[[nodiscard]] int Sheet(const QCommandLineParser& parser, const QStringList& photoPaths);
