#pragma once

#include <QString>

// The working folder: the current directory, as it is (paths are case-sensitive).
[[nodiscard]] QString CurrentWorkDir();

// A path below the working folder. `text` is a configured path such as
// "\conf\Main.cf", backslashes being folder separators; it is appended to the
// folder as it is, so a text without a leading backslash runs on from the
// folder's own name.
[[nodiscard]] QString WorkPath(const QString& workDir, QString text);
