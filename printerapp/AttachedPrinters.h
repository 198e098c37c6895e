#pragma once

#include <pappl/pappl.h>

// pappl_timer_cb_t: adds a printer for every MV-820 the library lists (the
// first becomes the default), marks an unplugged one offline and brings it
// back once it is listed again.
bool AttachPrinters(pappl_system_t* system, void* data);
