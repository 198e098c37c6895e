#pragma once

#include "BackdropColour.h"
#include "BackdropSwap.h"

class Configuration;
class QCommandLineParser;

// The colour of option `name` (white, blue, red or R,G,B); stops with
// Unusable when it cannot be read.
[[nodiscard]] BackdropColour ColourOption(const QCommandLineParser& parser, const QString& name,
                                          const BackdropPalette& palette);

// What a fill does with the backdrop: --backdrop's colour on every photo,
// else the type's BACKDROP where Main.cf's ReplaceBackdrop is on.
[[nodiscard]] BackdropChoice BackdropChoiceFor(const QCommandLineParser& parser, const Configuration& config);
