#pragma once

#include <QString>

class Configuration;

// The exit status of every subcommand.
enum Exit { Passes = 0, Fails = 1, Unusable = 2, Interrupted = 130 };

// One line on stderr.
void Say(const QString& text);
// Says why the input cannot be used, prefixed with the program's name, and exits with Unusable.
[[noreturn]] void Stop(const QString& text);
// The working folder holding conf/: `data` if given, else the current
// folder if it has a configuration, else the installed one.
[[nodiscard]] QString WorkDirFor(const QString& data);
// Loads the configuration of `workDir`, tells what the loader found, and
// points the face finder at the configured landmark model.
void LoadConfiguration(Configuration& config, const QString& workDir);
