#pragma once

#include <QString>

// The exit status of every subcommand.
enum Exit { Passes = 0, Fails = 1, Unusable = 2, Interrupted = 130 };

// One line on stderr.
void Say(const QString& text);
// Says why the input cannot be used, prefixed with the program's name, and exits with Unusable.
[[noreturn]] void Stop(const QString& text);
// The working folder holding conf/: `data` if given, else the current
// folder if it has a configuration, else the installed one.
[[nodiscard]] QString WorkDirFor(const QString& data);
