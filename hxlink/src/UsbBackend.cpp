// The USB backend: printers on the bus through libusb-1.0. A device is reached
// by its bus and port path and spoken to over its one interface with a bulk OUT
// and a bulk IN endpoint; a session claims that interface.
#include "Backend.h"
#include "UsbFailure.h"
#include "Utf16.h"

#include <libusb.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <string>

namespace hxlink {

// Keeps what closeSession needs to undo openSession, and the two endpoint addresses, direction bit
// included, as libusb_bulk_transfer takes them.
struct BackendSession {
    libusb_device_handle* handle = nullptr;
    int interface = 0;
    uint8_t out = 0;
    uint8_t in = 0;
};

namespace {

// Handed out by openSession as the session's word, since nothing is exchanged with the printer on
// opening.
constexpr uint32_t kProtocolWord = 1;
// The size of readReply's own buffer, used whatever the caller's capacity is.
constexpr uint32_t kLargestReply = 128;
constexpr uint16_t kEnglish = 0x0409;

// The one libusb context of the process, created at first need by usbContext and dropped by stop.
// The mutex keeps two threads from creating it twice.
struct Context {
    std::mutex mutex;
    libusb_context* usb = nullptr;
};

Context& context()
{
    static Context instance;
    return instance;
}

// Null where the machine has no USB to offer.
libusb_context* usbContext()
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    // After a failed start the pointer stays null, so the next call tries again instead of
    // remembering the failure.
    if (!c.usb && libusb_init(&c.usb) != 0)
        c.usb = nullptr;
    return c.usb;
}

// Sessions must be closed first, since libusb_exit expects no open handles; HXL_Exit keeps that
// order. The null left behind lets usbContext start anew after another HXL_Init.
void stop()
{
    Context& c = context();
    std::lock_guard lock(c.mutex);
    if (c.usb)
        libusb_exit(c.usb);
    c.usb = nullptr;
}

// libusb takes 0 as no limit; a deadline already passed still gets a try.
unsigned int timeoutOf(const Deadline& deadline)
{
    const int ms = deadline.pollTimeout();
    // -1 becomes 0, 0 becomes 1 and 250 stays 250. Passing a 0 on would turn an expired deadline
    // into an endless wait.
    return ms < 0 ? 0 : static_cast<unsigned int>(std::max(ms, 1));
}

// Owns the list and one reference to each device in it. A device pointer taken from the list is
// good for the list's lifetime; beyond that, an open handle holds its own reference.
class DeviceList {
public:
    explicit DeviceList(libusb_context* usb)
        : count_(usb ? libusb_get_device_list(usb, &devices_) : 0)
    {
    }
    ~DeviceList()
    {
        if (count_ >= 0 && devices_)
            libusb_free_device_list(devices_, 1);
    }
    DeviceList(const DeviceList&) = delete;
    DeviceList& operator=(const DeviceList&) = delete;

    [[nodiscard]] libusb_device* const* begin() const { return devices_; }
    // A negative count is a libusb error code. Clamping it to 0 makes a failed listing an empty
    // range, so loops over it simply do nothing.
    [[nodiscard]] libusb_device* const* end() const
    {
        return devices_ + std::max<ssize_t>(count_, 0);
    }

private:
    // Must stay declared before count_. Members are initialised in declaration order, and count_'s
    // initialiser lets libusb fill this pointer; in the other order the null would overwrite it.
    libusb_device** devices_ = nullptr;
    ssize_t count_;
};

// "usb:1-4.2": bus and port path, which stay while the printer stays in its port.
std::string addressOf(libusb_device* device)
{
    std::string address = "usb:" + std::to_string(libusb_get_bus_number(device));
    // USB allows at most seven ports on a path, so eight entries are enough.
    uint8_t ports[8];
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    // Without a port path, as for a root hub, the device address stands in, giving for example
    // "usb:1:5". Unlike the port path, that number can change when the device is plugged in again.
    if (depth <= 0)
        return address + ":" + std::to_string(libusb_get_device_address(device));
    for (int i = 0; i < depth; ++i)
        address += (i == 0 ? "-" : ".") + std::to_string(ports[i]);
    return address;
}

struct BulkPair {
    int interface = 0;
    int altsetting = 0;
    // 0 means not found yet. Endpoint 0 is the control endpoint, so no bulk endpoint can have this
    // address.
    uint8_t out = 0;
    uint8_t in = 0;
    uint8_t stringIndex = 0;  // the configuration's string, else the interface's
};

bool isBulk(const libusb_endpoint_descriptor& endpoint)
{
    // The transfer type is in the low two bits; the mask removes the others before comparing.
    return (endpoint.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) == LIBUSB_TRANSFER_TYPE_BULK;
}

// The first interface setting of the active configuration with both bulk endpoints.
std::optional<BulkPair> findBulkPair(libusb_device* device)
{
    libusb_config_descriptor* config = nullptr;
    // A device that is not configured has no active descriptor and so yields no pair.
    if (libusb_get_active_config_descriptor(device, &config) != 0)
        return std::nullopt;
    std::optional<BulkPair> found;
    for (int i = 0; i < config->bNumInterfaces && !found; ++i) {
        const libusb_interface& interface = config->interface[i];
        for (int a = 0; a < interface.num_altsetting && !found; ++a) {
            const libusb_interface_descriptor& setting = interface.altsetting[a];
            // The pair starts afresh for each setting, so an OUT endpoint of one setting is never
            // combined with an IN endpoint of another.
            BulkPair pair{setting.bInterfaceNumber, setting.bAlternateSetting, 0, 0,
                          config->iConfiguration ? config->iConfiguration : setting.iInterface};
            for (int e = 0; e < setting.bNumEndpoints; ++e) {
                const libusb_endpoint_descriptor& endpoint = setting.endpoint[e];
                uint8_t& slot = (endpoint.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? pair.in : pair.out;
                // The first bulk endpoint in each direction wins. With endpoints 0x81, 0x02 and
                // 0x83, in becomes 0x81, out becomes 0x02, and 0x83 is ignored because in is
                // already set.
                if (isBulk(endpoint) && slot == 0)
                    slot = endpoint.bEndpointAddress;
            }
            if (pair.in && pair.out)
                found = pair;
        }
    }
    // The loops leave through their conditions and not by return, so this is always reached. The
    // pair holds copied numbers and does not point into the freed descriptor.
    libusb_free_config_descriptor(config);
    return found;
}

Failure readString(libusb_device_handle* handle, uint8_t index, uint16_t language,
                   std::string& text, const Deadline& deadline)
{
    text.clear();
    // Index 0 is how a device says it has no such string; that gives an empty text, not a failure.
    if (index == 0)
        return Failure::None;
    uint8_t descriptor[255];
    // The value holds the descriptor type in its high byte and the index in its low byte: string 2
    // is asked for as 0x0302. The language goes into the request's index field.
    const int got = libusb_control_transfer(
        handle, LIBUSB_ENDPOINT_IN, LIBUSB_REQUEST_GET_DESCRIPTOR,
        static_cast<uint16_t>(LIBUSB_DT_STRING << 8 | index), language, descriptor,
        sizeof descriptor, timeoutOf(deadline));
    if (got < 0)
        return failureOfUsb(got);
    // The first two bytes are the descriptor's length and type, so anything shorter has no usable
    // header.
    if (got < 2 || descriptor[1] != LIBUSB_DT_STRING)
        return Failure::Protocol;
    // Trusts neither length alone: the smaller of bytes received and bytes declared counts. A
    // two-character string has length 6, and (6 - 2) / 2 gives 2 units. At 255 bytes the count is
    // 126, which fits into units; an odd last byte is dropped.
    const int length = std::min<int>(got, descriptor[0]);
    uint16_t units[127];
    const size_t count = static_cast<size_t>(std::max(length - 2, 0) / 2);
    for (size_t i = 0; i < count; ++i)
        units[i] = static_cast<uint16_t>(descriptor[2 + 2 * i] | descriptor[3 + 2 * i] << 8);
    text = fromUtf16(units, count);
    return Failure::None;
}

// The device's first language, or English when it lists none.
uint16_t firstLanguage(libusb_device_handle* handle, const Deadline& deadline)
{
    // String 0 lists the language ids. Four bytes hold the header and the first id. Any other
    // result, a timeout included, falls back to English, so this step alone does not fail a
    // description.
    uint8_t descriptor[4];
    const int got = libusb_control_transfer(handle, LIBUSB_ENDPOINT_IN,
                                            LIBUSB_REQUEST_GET_DESCRIPTOR, LIBUSB_DT_STRING << 8,
                                            0, descriptor, sizeof descriptor, timeoutOf(deadline));
    return got == 4 ? static_cast<uint16_t>(descriptor[2] | descriptor[3] << 8) : kEnglish;
}

struct HandleCloser {
    void operator()(libusb_device_handle* handle) const { libusb_close(handle); }
};
using HandlePtr = std::unique_ptr<libusb_device_handle, HandleCloser>;

Failure openHandle(libusb_device* device, HandlePtr& handle)
{
    libusb_device_handle* raw = nullptr;
    if (const int error = libusb_open(device, &raw); error != 0)
        return failureOfUsb(error);
    handle.reset(raw);
    return Failure::None;
}

// Identifiers, and the strings: maker, product, configuration (or interface), serial.
Failure describeDevice(libusb_device* device, const BulkPair& pair, DeviceDescription& out,
                       const Deadline& deadline)
{
    libusb_device_descriptor descriptor{};
    if (const int error = libusb_get_device_descriptor(device, &descriptor); error != 0)
        return failureOfUsb(error);
    HandlePtr handle;
    if (const Failure failure = openHandle(device, handle); failure != Failure::None)
        return failure;
    const uint16_t language = firstLanguage(handle.get(), deadline);
    // This order decides where each string ends up in the record that writeDeviceRecord fills, so
    // it must not change alone.
    const uint8_t indices[4] = {descriptor.iManufacturer, descriptor.iProduct, pair.stringIndex,
                                descriptor.iSerialNumber};
    // A string the device does not have stays empty, but one that cannot be read fails the whole
    // description.
    for (size_t i = 0; i < out.strings.size(); ++i) {
        if (const Failure failure =
                readString(handle.get(), indices[i], language, out.strings[i], deadline);
            failure != Failure::None)
            return failure;
    }
    out.address = addressOf(device);
    out.vendor = descriptor.idVendor;
    out.product = descriptor.idProduct;
    out.selectorMask = ~0u;  // the bus has no selectors: a printer answers every one
    return Failure::None;
}

// Needs the device descriptor alone, which libusb keeps in memory. Devices that do not match are
// therefore left out before any of them is opened.
bool passes(libusb_device* device, const DeviceFilter& filter)
{
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != 0)
        return false;
    return (!filter.vendor || descriptor.idVendor == *filter.vendor) &&
           (!filter.product || descriptor.idProduct == *filter.product);
}

Failure enumerate(const DeviceFilter& filter, std::vector<DeviceDescription>& devices,
                  Deadline deadline)
{
    const DeviceList list(usbContext());
    for (libusb_device* device : list) {
        if (!passes(device, filter))
            continue;
        const std::optional<BulkPair> pair = findBulkPair(device);
        DeviceDescription description;
        // One we may not open or that does not answer is not listed.
        if (pair && describeDevice(device, *pair, description, deadline) == Failure::None)
            devices.push_back(std::move(description));
    }
    return Failure::None;
}

// Runs use on the device at address; a device no longer there is a transport failure.
template <typename Use>
Failure onDevice(const std::string& address, Use use)
{
    // The bus is listed anew for each call, because callers keep an address and not a libusb
    // pointer. The list outlives use; a handle opened in there stays good after the list is freed.
    const DeviceList list(usbContext());
    for (libusb_device* device : list) {
        if (addressOf(device) == address)
            return use(device);
    }
    return Failure::Transport;
}

Failure describe(const std::string& address, DeviceDescription& device, Deadline deadline)
{
    return onDevice(address, [&](libusb_device* found) {
        const std::optional<BulkPair> pair = findBulkPair(found);
        // A device that no longer offers both bulk endpoints is treated like one that is gone.
        return pair ? describeDevice(found, *pair, device, deadline) : Failure::Transport;
    });
}

// Claims the interface, detaching a kernel driver for the session; releasing it
// gives the driver back.
Failure claim(libusb_device_handle* handle, const BulkPair& pair)
{
    libusb_set_auto_detach_kernel_driver(handle, 1);  // not supported: nothing to detach
    if (const int error = libusb_claim_interface(handle, pair.interface); error != 0)
        return failureOfUsb(error);
    if (pair.altsetting != 0) {
        if (const int error =
                libusb_set_interface_alt_setting(handle, pair.interface, pair.altsetting);
            error != 0) {
            // The setting can be chosen only on a claimed interface, so the claim comes first and
            // has to be undone here when the choice fails. The handle itself stays with the
            // caller.
            libusb_release_interface(handle, pair.interface);
            return failureOfUsb(error);
        }
    }
    return Failure::None;
}

// The deadline is not used: opening and claiming take no timeout in libusb.
Failure openSession(const std::string& address, BackendSession** session, uint32_t* word,
                    Deadline)
{
    return onDevice(address, [&](libusb_device* device) {
        const std::optional<BulkPair> pair = findBulkPair(device);
        if (!pair)
            return Failure::Transport;
        // Allocated before the interface is claimed. After a successful claim nothing below can
        // fail, so no path has to give the interface back.
        auto opened = std::unique_ptr<BackendSession>(new (std::nothrow) BackendSession);
        if (!opened)
            return Failure::Resources;
        HandlePtr handle;
        if (const Failure failure = openHandle(device, handle); failure != Failure::None)
            return failure;
        if (const Failure failure = claim(handle.get(), *pair); failure != Failure::None)
            return failure;
        // From here the session owns the handle; until now HandlePtr closed it on every early
        // return.
        opened->handle = handle.release();
        opened->interface = pair->interface;
        opened->out = pair->out;
        opened->in = pair->in;
        *session = opened.release();
        *word = kProtocolWord;
        return Failure::None;
    });
}

void closeSession(BackendSession* session)
{
    // Releasing needs the open handle, so it comes before libusb_close.
    libusb_release_interface(session->handle, session->interface);
    libusb_close(session->handle);
    delete session;
}

// A GET_STATUS request to the device.
Failure ping(BackendSession* session, uint32_t, Deadline deadline)
{
    constexpr uint8_t kDeviceToHost = 0x80;  // standard request, to the device
    uint8_t status[2];
    const int got = libusb_control_transfer(
        session->handle, kDeviceToHost, LIBUSB_REQUEST_GET_STATUS, 0, 0, status, sizeof status, timeoutOf(deadline));
    if (got < 0)
        return failureOfUsb(got);
    return got == sizeof status ? Failure::None : Failure::Protocol;
}

// A port reset; the device may come back under another address, which still counts.
Failure resetDevice(const std::string& address, uint32_t, Deadline)
{
    return onDevice(address, [](libusb_device* device) {
        HandlePtr handle;
        if (const Failure failure = openHandle(device, handle); failure != Failure::None)
            return failure;
        const int error = libusb_reset_device(handle.get());
        // libusb reports NOT_FOUND when the device has to be discovered again after the reset. The
        // old handle is then useless, and HandlePtr closes it.
        return error == LIBUSB_ERROR_NOT_FOUND ? Failure::None : failureOfUsb(error);
    });
}

// One bulk transfer. A stalled endpoint is cleared once and the transfer reported failed.
Failure bulk(BackendSession* session, uint8_t endpoint, uint8_t* bytes, uint32_t count,
             uint32_t* done, const Deadline& deadline)
{
    // Starts at 0 so that the count is defined even when libusb fails before moving any data.
    int transferred = 0;
    const int error = libusb_bulk_transfer(session->handle, endpoint, bytes, static_cast<int>(count),
                                           &transferred, timeoutOf(deadline));
    *done = static_cast<uint32_t>(transferred);
    // A halted endpoint refuses further transfers until the halt is cleared, so this gives the
    // caller's next attempt a chance. The result of clearing is not looked at.
    if (error == LIBUSB_ERROR_PIPE)
        libusb_clear_halt(session->handle, endpoint);
    return failureOfUsb(error);
}

// Serves commands and data alike, since both leave through the one bulk OUT endpoint. Fewer bytes
// sent than asked is a Transport failure.
Failure writeAll(BackendSession* session, const uint8_t* bytes, uint32_t count,
                 Deadline deadline)
{
    uint32_t done = 0;
    // libusb does not write through the buffer of an OUT transfer.
    const Failure failure =
        bulk(session, session->out, const_cast<uint8_t*>(bytes), count, &done, deadline);
    if (failure != Failure::None)
        return failure;
    return done == count ? Failure::None : Failure::Transport;
}

Failure readReply(BackendSession* session, uint8_t* buffer, uint32_t capacity, uint32_t* count,
                  Deadline deadline)
{
    // Reading into a buffer of its own lets a reply too long for the caller be measured and
    // reported as Overflow without writing to the caller's buffer.
    uint8_t reply[kLargestReply];
    if (const Failure failure = bulk(session, session->in, reply, sizeof reply, count, deadline);
        failure != Failure::None)
        return failure;
    if (*count == 0)
        return Failure::Protocol;
    // The reply has already left the device at this point, so unlike in the socket backend a
    // second call does not find it again.
    if (*count > capacity)
        return Failure::Overflow;
    std::copy_n(reply, *count, buffer);
    return Failure::None;
}

Failure readData(BackendSession* session, uint8_t* buffer, uint32_t count, Deadline deadline)
{
    // Collects short transfers: for 1000 bytes, a first transfer of 512 is followed by a request
    // for 488 at buffer + 512. A count of 0 does no transfer.
    for (uint32_t done = 0; done < count;) {
        uint32_t got = 0;
        if (const Failure failure =
                bulk(session, session->in, buffer + done, count - done, &got, deadline);
            failure != Failure::None)
            return failure;
        // An empty transfer makes no progress, and accepting it could keep the loop running
        // without end.
        if (got == 0)
            return Failure::Protocol;
        done += got;
    }
    return Failure::None;
}

}  // namespace

const Backend usbBackend = {
    .name = "usb",
    .enumerate = enumerate,
    .describe = describe,
    .open = openSession,
    .close = closeSession,
    .ping = ping,
    .reset = resetDevice,
    .writeCommand = writeAll,
    .readReply = readReply,
    .writeData = writeAll,
    .readData = readData,
    .stop = stop,
};

}  // namespace hxlink
