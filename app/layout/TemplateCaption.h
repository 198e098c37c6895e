#pragma once

#include "ConfigRecords.h"

#include <QString>

// A template's caption in the grid: its name and, unless the name says it
// already, its paper ("一寸8张（5寸）"), so the operator sees what to load.
[[nodiscard]] QString TemplateCaption(const TTemplate& templ);
