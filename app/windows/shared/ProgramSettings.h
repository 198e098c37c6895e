#pragma once

#include "Configuration.h"
#include "DebugOutput.h"

#include <QString>

// What every window reads of the run: the working folder, the configuration
// and debug mode's output. Set up by the main window at start.
struct ProgramSettings {
    QString WorkDir;
    Configuration Config;
    DebugOutput Debug;
};
