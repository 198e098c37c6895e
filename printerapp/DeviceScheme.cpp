/*
 * Registers the device scheme with PAPPL and converts between serials, URIs and device IDs. The
 * URI is the reversible form: DeviceUri encodes a serial and SerialOf restores it, which lets
 * other code match a printer to its device. Opening a device only stores the serial from its URI;
 * the read, write and status callbacks exchange nothing with hardware.
 */
#include "DeviceScheme.h"

#include "PrinterLibrary.h"

#include <pappl/pappl.h>

#include <cstring>

namespace {

constexpr char Prefix[] = "mv820:///";

bool Plain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.';
}

// Device strings come from the device: only plain characters reach the ID.
std::string IdText(const std::string& text)
{
    // A semicolon or colon in a device string would be taken for a separator in the ID, so "A;B"
    // becomes "A_B".
    std::string out;
    for (const char c : text)
        out += Plain(c) || c == ' ' ? c : '_';
    return out;
}

bool ListDevices(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*)
{
    const auto found = PrinterLibrary::instance().enumerate();
    if (!found)
        return false;
    for (const FoundPrinter& printer : *found) {
        const std::string info = printer.vendor + " " + printer.product + " (" + printer.serial + ")";
        // A true result from the callback means it has what it wanted, so the listing ends and
        // passes that on.
        if (cb(info.c_str(), DeviceUri(printer.serial).c_str(),
               DeviceId(printer.vendor, printer.product, printer.serial).c_str(), data))
            return true;
    }
    return false;
}

bool OpenDevice(pappl_device_t* device, const char* uri, const char*)
{
    const auto serial = SerialOf(uri);
    if (!serial)
        return false;
    // The device owns this string until CloseDevice deletes it.
    papplDeviceSetData(device, new std::string(*serial));
    return true;
}

void CloseDevice(pappl_device_t* device)
{
    delete static_cast<std::string*>(papplDeviceGetData(device));
}

ssize_t ReadDevice(pappl_device_t*, void*, size_t)
{
    return -1;
}

// Pages go through the library; nothing is written to the device itself.
ssize_t WriteDevice(pappl_device_t*, const void*, size_t bytes)
{
    // Claims the full count, so callers see a completed write.
    return ssize_t(bytes);
}

pappl_preason_t DeviceStatus(pappl_device_t*)
{
    // Presence is tracked by AttachPrinters instead, through the printer's offline reason.
    return PAPPL_PREASON_NONE;
}

} // namespace

void AddDeviceScheme()
{
    papplDeviceAddScheme("mv820", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListDevices, OpenDevice, CloseDevice, ReadDevice,
                         WriteDevice, DeviceStatus, nullptr);
}

std::string DeviceUri(const std::string& serial)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    std::string uri = Prefix;
    for (const char c : serial) {
        if (Plain(c)) {
            uri += c;
            continue;
        }
        // Unsigned casts keep bytes above 127 from giving a negative index: 0xC3 splits into 12
        // and 3 and yields "%C3". A space yields "%20".
        uri += '%';
        uri += Digits[(unsigned char)c >> 4];
        uri += Digits[(unsigned char)c & 15];
    }
    return uri;
}

std::optional<std::string> SerialOf(const char* uri)
{
    if (!uri || std::strncmp(uri, Prefix, sizeof Prefix - 1) != 0)
        return std::nullopt;
    std::string serial;
    for (const char* at = uri + sizeof Prefix - 1; *at; ++at) {
        if (*at != '%') {
            serial += *at;
            continue;
        }
        unsigned value = 0;
        if (std::sscanf(at + 1, "%2x", &value) != 1 || !at[1] || !at[2])
            return std::nullopt;
        serial += char(value);
        // Steps over the two digits; the loop's own increment passes the percent sign.
        at += 2;
    }
    return serial;
}

// Replaced characters cannot be recovered from the ID: serial "A/1" is "A_1" here but "A%2F1" in
// the URI, so look devices up by URI.
std::string DeviceId(const std::string& vendor, const std::string& product, const std::string& serial)
{
    return "MFG:" + IdText(vendor) + ";MDL:" + IdText(product) + ";SN:" + IdText(serial) +
           ";CMD:PWGRaster,URF,JPEG;";
}
