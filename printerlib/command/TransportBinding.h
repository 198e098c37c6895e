#pragma once

#include "Transport.h"

// Loads libhxlink.so through the normal loader search and binds its fourteen
// functions. Returns the library handle, or nullptr (nothing stays loaded)
// when the file or any function is missing.
void* bindTransport(Transport& transport);
void releaseTransport(void* library);

// Makes bindTransport hand out `fake` instead of loading the library, until
// called with nullptr. A fake with a null function fails to bind, as a
// library missing that function would.
void useTransportForTesting(const Transport* fake);
