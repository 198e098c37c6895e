#pragma once
// The table of functions behind hxlink's C functions. The front keeps handles,
// sessions and last errors; a backend only moves bytes to and from devices.
#include "Wire.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace hxlink {

using hxwire::Deadline;

// Failure kinds, as HXL_GetLastError reports them; 0 is success.
enum class Failure : int32_t {
    None = 0,
    Resources = 1,
    Parameter = 2,
    Transport = 3,
    NoAnswer = 4,
    Protocol = 5,
    Overflow = 6,
};

struct DeviceDescription {
    std::string address;  // how the backend reaches the device
    uint16_t vendor = 0;
    uint16_t product = 0;
    uint32_t selectorMask = 0;  // bit n set: the device answers selector n
    std::array<std::string, 4> strings;  // UTF-8
};

// The identifiers a caller asks for; a backend may use them to leave out
// devices early, the front filters again.
struct DeviceFilter {
    std::optional<uint16_t> vendor;
    std::optional<uint16_t> product;
};

struct BackendSession;  // the backend's own, opaque to the front

struct Backend {
    const char* name;
    Failure (*enumerate)(const DeviceFilter& filter, std::vector<DeviceDescription>& devices,
                         Deadline deadline);
    Failure (*describe)(const std::string& address, DeviceDescription& device, Deadline deadline);
    Failure (*open)(const std::string& address, BackendSession** session, uint32_t* word,
                    Deadline deadline);
    void (*close)(BackendSession* session);
    Failure (*ping)(BackendSession* session, uint32_t value, Deadline deadline);
    Failure (*reset)(const std::string& address, uint32_t value, Deadline deadline);
    Failure (*writeCommand)(BackendSession* session, const uint8_t* bytes, uint32_t count,
                            Deadline deadline);
    // Reads one reply of at most capacity bytes; *count receives its length.
    Failure (*readReply)(BackendSession* session, uint8_t* buffer, uint32_t capacity,
                         uint32_t* count, Deadline deadline);
    Failure (*writeData)(BackendSession* session, const uint8_t* bytes, uint32_t count,
                         Deadline deadline);
    // Reads exactly count bytes.
    Failure (*readData)(BackendSession* session, uint8_t* buffer, uint32_t count,
                        Deadline deadline);
    // Lets go of what the backend holds once its last session has closed; may be null.
    void (*stop)();
};

extern const Backend socketBackend;
extern const Backend usbBackend;

// The backends HXLINK_BACKENDS names ("usb", "socket", comma-separated), in
// that order; unset or empty means usb, then socket. Unknown names are skipped.
[[nodiscard]] std::vector<const Backend*> chosenBackends(const char* setting);

}  // namespace hxlink
