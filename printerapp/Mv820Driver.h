#pragma once

#include "PrinterProfile.h"

#include <pappl/pappl.h>

// The MV-820 driver: what the printer offers over IPP, and the raster
// callbacks that collect each page and print it through MV820API.
inline constexpr char DriverName[] = "mv820";
// The driver's own format. PAPPL looks first for a filter from a job's format
// to the driver's, so photos filtered to this one are decoded here, not by
// PAPPL's filters to raster. It is one of the formats offered anyway.
inline constexpr char PictureFormat[] = "image/jpeg";

[[nodiscard]] pappl_pr_driver_t* Drivers();
[[nodiscard]] int DriverCount();

// pappl_pr_driver_cb_t
bool FillDriver(pappl_system_t* system, const char* driverName, const char* deviceUri, const char* deviceId,
                pappl_pr_driver_data_t* data, ipp_t** attrs, void* cbData);
// pappl_pr_autoadd_cb_t: every printer this program lists is an MV-820.
const char* AutoAddDriver(const char* deviceInfo, const char* deviceUri, const char* deviceId, void* data);

// Photos and PDFs decoded and printed by the driver; call before the server runs.
void AddPictureFilters(pappl_system_t* system);

// The profile pages are converted with; set before the server runs.
void UsePrinterProfile(PrinterProfile profile);
