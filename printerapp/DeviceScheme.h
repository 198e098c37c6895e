#pragma once

#include <optional>
#include <string>

// The "mv820" device scheme: a URI names one printer by its serial
// (percent-encoded), and the jobs reach it through MV820API, not through
// the device's byte stream.
void AddDeviceScheme();

[[nodiscard]] std::string DeviceUri(const std::string& serial);
// The serial in an "mv820" URI; nothing for any other URI.
[[nodiscard]] std::optional<std::string> SerialOf(const char* uri);
// "MFG:...;MDL:...;SN:...;": the IEEE 1284 identifier PAPPL shows.
[[nodiscard]] std::string DeviceId(const std::string& vendor, const std::string& product,
                                   const std::string& serial);
