#pragma once

/* Marks a function exported from libMV820API.so; everything else stays hidden. */
#if defined(__GNUC__)
#define MV820_EXPORT __attribute__((visibility("default")))
#else
#define MV820_EXPORT
#endif
