#include "UsbFailure.h"

#include <libusb.h>

namespace hxlink {

Failure failureOfUsb(int error)
{
    if (error >= 0)
        return Failure::None;
    switch (error) {
    case LIBUSB_ERROR_NO_MEM: return Failure::Resources;
    case LIBUSB_ERROR_INVALID_PARAM: return Failure::Parameter;
    case LIBUSB_ERROR_TIMEOUT: return Failure::NoAnswer;
    case LIBUSB_ERROR_OVERFLOW: return Failure::Overflow;
    // A stall, an unplugged or re-enumerated device, a busy interface, missing
    // rights: the device cannot be reached as it is.
    case LIBUSB_ERROR_PIPE:
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
    case LIBUSB_ERROR_BUSY:
    case LIBUSB_ERROR_ACCESS:
    case LIBUSB_ERROR_IO:
    case LIBUSB_ERROR_INTERRUPTED:
    case LIBUSB_ERROR_NOT_SUPPORTED:
    default: return Failure::Transport;
    }
}

}  // namespace hxlink
