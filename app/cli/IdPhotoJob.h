#pragma once

#include "BackdropSwap.h"
#include "ConfigRecords.h"
#include "FaceFinder.h"

#include <QImage>
#include <QString>

class QCommandLineParser;

// One photo and its ID type, as check and export take them from the command line.
struct Job {
    QString photoPath;
    int typeNo = 0;
    TIDType type;
    QImage photo;
    FaceSearch search;
    BackdropChoice backdrop; // export: what the photo's backdrop becomes
};

// Reads --type, --backdrop, the configuration and the photo, and finds its face; stops
// with Unusable when any of them cannot be used. `digital`: the type needs a digital size.
[[nodiscard]] Job Prepare(const QCommandLineParser& parser, const QString& photoPath, bool digital);
