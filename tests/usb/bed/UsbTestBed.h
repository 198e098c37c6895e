#pragma once
// An umockdev test bed with mocked USB printers on bus 1, each answered by a
// UrbBridge. Tests built on it run under umockdev-wrapper.
//
//   framewise::test::EmulatorProcess emulator;
//   framewise::test::UrbBridge bridge(emulator.socketPath());
//   framewise::test::UsbTestBed bed;
//   const std::string device = bed.plug(bridge);   // libusb now lists it
//   ...
//   bed.unplug(device, bridge);                     // and now it is gone
#include "UrbBridge.h"

#include <umockdev.h>

#include <string>

namespace framewise::test {

class UsbTestBed {
public:
    UsbTestBed();
    ~UsbTestBed();
    UsbTestBed(const UsbTestBed&) = delete;
    UsbTestBed& operator=(const UsbTestBed&) = delete;

    // True in a process that umockdev-wrapper started: only there does libusb
    // see the mocked devices.
    [[nodiscard]] static bool underWrapper();

    // Plugs a device with the bridge's identity into the next free port; returns
    // its sysfs path.
    std::string plug(UrbBridge& bridge);
    // Pulls it out: transfers in flight end and libusb no longer lists it.
    void unplug(const std::string& device, UrbBridge& bridge);

private:
    UMockdevTestbed* testbed_ = nullptr;
    int lastPort_ = 0;
};

}  // namespace framewise::test
