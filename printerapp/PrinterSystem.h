#pragma once

// `framewise-printer server`: the system on FRAMEWISE_PRINTER_PORT with its
// state and spool in FRAMEWISE_PRINTER_STATE, the saved printers, and every
// MV-820 the library finds; runs until it is told to stop. Returns the exit status.
[[nodiscard]] int RunPrinterServer();
