#pragma once
// Test fixture: a private cupsd of CUPS 2.4 listening on a socket in a
// temporary folder only, as a studio's second PC would run it.
//
//   CupsDaemon cups;                  // returns once it answers, if installed
//   cups.run("lpadmin -p fw -E -v URI -m everywhere", output)
#include "EmulatorProcess.h"

#include <string>
#include <sys/types.h>

namespace framewise::test {

class CupsDaemon {
public:
    CupsDaemon();
    ~CupsDaemon();
    CupsDaemon(const CupsDaemon&) = delete;
    CupsDaemon& operator=(const CupsDaemon&) = delete;

    // Whether cupsd is installed and answers.
    [[nodiscard]] bool running() const { return pid_ > 0; }
    // Runs a CUPS command (lpadmin, lp, lpstat) against this cupsd; its exit
    // status, and its output in `output`.
    int run(const std::string& command, std::string& output) const;
    [[nodiscard]] std::string log() const;

private:
    TempFolder folder_;
    pid_t pid_ = -1;
};

}  // namespace framewise::test
