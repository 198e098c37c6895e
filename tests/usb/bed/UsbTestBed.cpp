#include "UsbTestBed.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace framewise::test {

namespace {

void putLittle16(std::vector<uint8_t>& bytes, uint16_t value)
{
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

// Device, configuration, one printer-class interface with a bulk OUT and a
// bulk IN endpoint, as a printer describes itself; strings 1 to 4 are the
// maker, product, configuration and serial.
std::vector<uint8_t> descriptors(const UsbIdentity& identity)
{
    std::vector<uint8_t> d{18, 1};
    putLittle16(d, 0x0200);              // USB 2.0
    d.insert(d.end(), {0, 0, 0, 64});    // class per interface, control packets of 64
    putLittle16(d, identity.vendor);
    putLittle16(d, identity.product);
    putLittle16(d, 0x0100);
    d.insert(d.end(), {1, 2, 4, 1});     // maker, product, serial; one configuration
    d.insert(d.end(), {9, 2, 32, 0, 1, 1, 3, 0xC0, 50});  // configuration, string 3
    d.insert(d.end(), {9, 4, 0, 0, 2, 7, 1, 2, 0});       // printer, bidirectional
    d.insert(d.end(), {7, 5, 0x01, 2, 0x00, 0x02, 0});    // bulk OUT 1, 512 bytes
    d.insert(d.end(), {7, 5, 0x82, 2, 0x00, 0x02, 0});    // bulk IN 2, 512 bytes
    return d;
}

std::string hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (const uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

}  // namespace

bool UsbTestBed::underWrapper()
{
    const char* preload = std::getenv("LD_PRELOAD");
    return preload && std::strstr(preload, "umockdev-preload");
}

UsbTestBed::UsbTestBed()
{
    if (!underWrapper())
        throw std::runtime_error("USB tests run under umockdev-wrapper");
    testbed_ = umockdev_testbed_new();
}

UsbTestBed::~UsbTestBed() { g_object_unref(testbed_); }

std::string UsbTestBed::plug(UrbBridge& bridge)
{
    const int port = ++lastPort_;
    const int address = port + 1;  // the root hub is 1
    char node[32];
    std::snprintf(node, sizeof node, "/dev/bus/usb/001/%03d", address);
    const std::string sysfs = "/devices/usb1/1-" + std::to_string(port);
    if (!umockdev_testbed_attach_ioctl(testbed_, node, bridge.handler(), nullptr))
        throw std::runtime_error(std::string("cannot mock ") + node);
    const std::string record =
        "P: " + sysfs + "\nN: " + std::string(node + 5) +
        "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nE: DEVNAME=" + node +
        "\nE: BUSNUM=001\nE: DEVNUM=" + std::string(node + 17) +
        "\nA: busnum=1\\n\nA: devnum=" + std::to_string(address) +
        "\\n\nA: bConfigurationValue=1\\n\nA: speed=480\\n\nH: descriptors=" +
        hex(descriptors(bridge.identity())) + "\n";
    if (!umockdev_testbed_add_from_string(testbed_, record.c_str(), nullptr))
        throw std::runtime_error("cannot add " + sysfs);
    return "/sys" + sysfs;
}

void UsbTestBed::unplug(const std::string& device, UrbBridge& bridge)
{
    bridge.unplug();
    umockdev_testbed_remove_device(testbed_, device.c_str());
}

}  // namespace framewise::test
