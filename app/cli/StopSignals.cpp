#include "StopSignals.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t ctrlC = 0;
volatile std::sig_atomic_t terminated = 0;

extern "C" void Note(int signal)
{
    if (signal == SIGINT)
        ctrlC = 1;
    else
        terminated = 1;
}

} // namespace

void NoteStopSignals(bool terminateToo)
{
    std::signal(SIGINT, Note);
    if (terminateToo)
        std::signal(SIGTERM, Note);
}

void ForgetStopSignals()
{
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool CtrlCPressed() { return ctrlC != 0; }

bool StopAsked() { return ctrlC != 0 || terminated != 0; }
