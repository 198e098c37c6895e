#pragma once

#include <QStringList>

class QCommandLineParser;

// framewise-cli backdrop PHOTO --colour C -o OUT [--matte MATTE.png]: the
// person of PHOTO on a flat new backdrop at full size, and its matte.
int ReplaceBackdrop(const QCommandLineParser& parser, const QStringList& photos);
