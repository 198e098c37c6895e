#pragma once

#include <pappl/pappl.h>

// pappl_ml_system_cb_t for `framewise-printer server`: the system on
// FRAMEWISE_PRINTER_PORT with its state and spool in FRAMEWISE_PRINTER_STATE,
// the saved printers, and every MV-820 the library finds added.
pappl_system_t* CreatePrinterSystem(int numOptions, cups_option_t* options, void* data);
