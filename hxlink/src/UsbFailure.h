#pragma once
#include "Backend.h"

namespace hxlink {

// The failure kind of a libusb error code (LIBUSB_ERROR_*); 0 and positive
// values are no failure.
[[nodiscard]] Failure failureOfUsb(int error);

}  // namespace hxlink
