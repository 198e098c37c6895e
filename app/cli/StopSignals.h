#pragma once

// Ctrl+C (SIGINT) and, when asked, the service manager's stop (SIGTERM),
// noted by a signal handler instead of ending the process at once.
void NoteStopSignals(bool terminateToo);
void ForgetStopSignals();

// Whether Ctrl+C was pressed.
[[nodiscard]] bool CtrlCPressed();
// Whether Ctrl+C was pressed or a stop was asked for.
[[nodiscard]] bool StopAsked();
