/*
 * Plays a USB printer to a program that makes usbdevfs requests, and passes its bulk transfers to
 * an emulator process as socket frames. Requests enter through onIoctl and are sorted by handle. A
 * submitted transfer ends up in done_ with its result, or in waitingIn_ until the emulator has
 * bytes for it, and a later reap by the same client collects it. Waiting transfers are served
 * during a reap; no thread of the bridge's own does it. The entry points take mutex_, and the
 * private helpers rely on it being held. Once goAway has run, the device stays gone.
 */
#include "UrbBridge.h"

#include "Protocol.h"

#include <linux/ioctl.h>
#include <linux/types.h>
#include <linux/usbdevice_fs.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace framewise::test {

namespace {

using hxwire::Deadline;
using hxwire::Frame;
using hxwire::FrameType;
using hxwire::IoResult;

// Limits connecting, handshakes and sends. Waiting for a reply has the much shorter limit below.
constexpr uint32_t kEmulatorMs = 5000;
// How long a reap waits for the emulator before saying "nothing yet"; libusb
// polls the mocked device node, which is always ready.
constexpr uint32_t kReapWaitMs = 2;
constexpr uint8_t kGetStatus = 0x00;
constexpr uint8_t kGetDescriptor = 0x06;
constexpr uint8_t kStringDescriptor = 0x03;
// A control URB's buffer starts with the setup packet; the data comes after it.
constexpr size_t kSetupBytes = 8;

using DataPtr = std::unique_ptr<UMockdevIoctlData, decltype(&umockdev_ioctl_data_unref)>;

// Follows the pointer stored at offset in data to length bytes. The result holds one reference and
// drops it at the end of the scope, so it suits arguments that are used within a single request.
DataPtr resolve(UMockdevIoctlData* data, size_t offset, size_t length)
{
    return {umockdev_ioctl_data_resolve(data, offset, length, nullptr), umockdev_ioctl_data_unref};
}

// A view into data, valid as long as the caller holds a reference to it.
usbdevfs_urb& urbOf(UMockdevIoctlData* data) { return *reinterpret_cast<usbdevfs_urb*>(data->data); }

// Asks the emulator at socket one question on a connection of its own.
std::vector<uint8_t> ask(const std::filesystem::path& socket, FrameType type,
                         const std::vector<uint8_t>& payload)
{
    const Deadline deadline = Deadline::afterMs(kEmulatorMs);
    const int fd = hxwire::connectTo(socket, deadline);
    if (fd < 0)
        throw std::runtime_error("no emulator at " + socket.string());
    hxwire::FrameReader reader;
    Frame answer;
    const bool ok = hxwire::sendFrame(fd, type, 1, payload, deadline) == IoResult::Ok &&
                    reader.next(fd, answer, deadline) == IoResult::Ok;
    std::vector<uint8_t> bytes(answer.payload.begin(), answer.payload.end());
    // Closed before the check, so that a failed exchange does not leak the descriptor. The
    // constructor lets the exception out; resetEmulator turns it into an unplugged device.
    close(fd);
    if (!ok)
        throw std::runtime_error("the emulator did not answer");
    return bytes;
}

// Bytes 0 to 3 hold the two identifiers, low byte first, so 34 12 gives 0x1234. Zero-terminated
// strings start at byte 8.
UsbIdentity identityOf(const std::vector<uint8_t>& info)
{
    UsbIdentity identity;
    if (info.size() < 8)
        throw std::runtime_error("short device description");
    identity.vendor = static_cast<uint16_t>(info[0] | info[1] << 8);
    identity.product = static_cast<uint16_t>(info[2] | info[3] << 8);
    auto text = info.begin() + 8;
    for (std::string& string : identity.strings) {
        const auto end = std::find(text, info.end(), uint8_t{0});
        string.assign(text, end);
        // Steps over the terminator, but not past the end: if the data runs out early, the
        // remaining strings come out empty.
        text = end == info.end() ? end : end + 1;
    }
    return identity;
}

// A string descriptor; the test strings are ASCII, so UTF-16 is a zero after each byte.
std::vector<uint8_t> stringDescriptor(const std::string& text)
{
    std::vector<uint8_t> descriptor{0, kStringDescriptor};
    // The length field is one byte, and 126 characters make 2 + 2 * 126 = 254; one more would give
    // 256 and wrap to 0. "USB-0001" gives 18.
    for (const char c : text.substr(0, 126)) {
        descriptor.push_back(static_cast<uint8_t>(c));
        descriptor.push_back(0);
    }
    descriptor[0] = static_cast<uint8_t>(descriptor.size());
    return descriptor;
}

}  // namespace

// The members are initialised in the order the class declares them, and identity_ needs socket_
// first. If the emulator does not answer, the exception leaves before handler_ exists, so there is
// nothing to release.
UrbBridge::UrbBridge(std::filesystem::path socket, UsbFaults faults)
    : socket_(std::move(socket)),
      faults_(faults),
      identity_(identityOf(ask(socket_, FrameType::Info, {}))),
      handler_(umockdev_ioctl_base_new()),
      driverBound_(faults.kernelDriver)
{
    g_signal_connect(handler_, "handle-ioctl", G_CALLBACK(onIoctl), this);
    g_signal_connect(handler_, "client-vanished", G_CALLBACK(onVanished), this);
}

UrbBridge::~UrbBridge()
{
    // The signals go first, so that no callback can reach this object if someone else still holds
    // a reference to the handler.
    g_signal_handlers_disconnect_by_data(handler_, this);
    g_object_unref(handler_);
    std::lock_guard lock(mutex_);
    closeSession();
    for (const Completion& c : done_)
        umockdev_ioctl_data_unref(c.urb);
    for (const Waiting& w : waitingIn_)
        umockdev_ioctl_data_unref(w.urb);
}

void UrbBridge::unplug()
{
    std::lock_guard lock(mutex_);
    goAway();
}

// Every transfer in flight ends as the kernel ends them on a disconnect.
void UrbBridge::goAway()
{
    // The waiting transfers move to done_ along with their references, so clients can still reap
    // them after the disconnect. A second call finds nothing left to move and does no harm.
    gone_ = true;
    for (const Waiting& w : waitingIn_)
        done_.push_back({w.client, w.urb, -ENODEV, {}, false});
    waitingIn_.clear();
    closeSession();
}

gboolean UrbBridge::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    auto* bridge = static_cast<UrbBridge*>(self);
    std::lock_guard lock(bridge->mutex_);
    return bridge->handle(client);
}

// A closed file's URBs go with it.
void UrbBridge::onVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self)
{
    auto* bridge = static_cast<UrbBridge*>(self);
    std::lock_guard lock(bridge->mutex_);
    const auto drop = [client](auto& queue) {
        // The predicate also drops the reference. That works because it is applied exactly once to
        // each entry. Transfers of other clients stay queued.
        std::erase_if(queue, [client](const auto& entry) {
            if (entry.client == client)
                umockdev_ioctl_data_unref(entry.urb);
            return entry.client == client;
        });
    };
    drop(bridge->done_);
    drop(bridge->waitingIn_);
}

// Returns true when the request has been answered; each such path completes the ioctl exactly
// once. False leaves the request to umockdev.
bool UrbBridge::handle(UMockdevIoctlClient* client)
{
    const unsigned long request = umockdev_ioctl_client_get_request(client);
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const auto succeed = [&] { umockdev_ioctl_client_complete(client, 0, 0); };
    const auto fail = [&](int error) { umockdev_ioctl_client_complete(client, -1, error); };

    switch (request) {
    case USBDEVFS_GET_CAPABILITIES: {
        // The fault numbers and forward() depend on this answer: both take one bulk URB for one
        // whole transfer. Split into pieces, a data phase would be counted several times and sent
        // on as several frames.
        const DataPtr caps = resolve(arg, 0, sizeof(uint32_t));
        // One URB per transfer, however long.
        const uint32_t value = USBDEVFS_CAP_BULK_SCATTER_GATHER | USBDEVFS_CAP_NO_PACKET_SIZE_LIM |
                               USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
        std::memcpy(caps->data, &value, sizeof value);
        succeed();
        return true;
    }
    case USBDEVFS_GETDRIVER: {
        // ENODATA is how the kernel says that no driver is bound to the interface.
        if (!driverBound_) {
            fail(ENODATA);
            return true;
        }
        const DataPtr driver = resolve(arg, 0, sizeof(usbdevfs_getdriver));
        std::strcpy(reinterpret_cast<usbdevfs_getdriver*>(driver->data)->driver, "usblp");
        succeed();
        return true;
    }
    case USBDEVFS_DISCONNECT_CLAIM:
    case USBDEVFS_CLAIMINTERFACE:
        if (gone_ || !openSession()) {
            fail(ENODEV);
            return true;
        }
        // Disconnect-and-claim takes the interface from the driver in one step. A plain claim does
        // not, and gets EBUSY while the driver is bound.
        if (request == USBDEVFS_DISCONNECT_CLAIM && driverBound_) {
            driverBound_ = false;
            ++driverDetaches_;
        } else if (driverBound_) {
            fail(EBUSY);
            return true;
        }
        succeed();
        return true;
    case USBDEVFS_RELEASEINTERFACE:
        closeSession();
        succeed();
        return true;
    case USBDEVFS_IOCTL: {
        const DataPtr command = resolve(arg, 0, sizeof(usbdevfs_ioctl));
        const int code = reinterpret_cast<usbdevfs_ioctl*>(command->data)->ioctl_code;
        // A connect brings the driver back only if the device was set up with one. A disconnect by
        // this route is not counted in driverDetaches_.
        if (code == static_cast<int>(USBDEVFS_CONNECT) && faults_.kernelDriver)
            driverBound_ = true;
        else if (code == static_cast<int>(USBDEVFS_DISCONNECT))
            driverBound_ = false;
        succeed();
        return true;
    }
    case USBDEVFS_CLEAR_HALT: {
        const DataPtr endpoint = resolve(arg, 0, sizeof(unsigned int));
        const auto number = static_cast<uint8_t>(*reinterpret_cast<unsigned int*>(endpoint->data));
        std::erase(halted_, number);
        dataPhaseNext_ = false;  // the printer drops a command whose data phase stalled
        // Counts the requests, whether or not the endpoint was halted, so tests can spot needless
        // ones.
        ++haltsCleared_;
        succeed();
        return true;
    }
    case USBDEVFS_RESET:
        if (gone_) {
            fail(ENODEV);
            return true;
        }
        resetEmulator();
        succeed();
        return true;
    case USBDEVFS_SETINTERFACE:
    case USBDEVFS_SETCONFIGURATION:
        if (gone_)
            fail(ENODEV);
        else
            succeed();
        return true;
    case USBDEVFS_SUBMITURB:
        submit(client);
        return true;
    case USBDEVFS_REAPURB:
    case USBDEVFS_REAPURBNDELAY:
        reap(client);
        return true;
    case USBDEVFS_DISCARDURB:
        discard(client);
        return true;
    default:
        return false;
    }
}

void UrbBridge::submit(UMockdevIoctlClient* client)
{
    if (gone_) {
        umockdev_ioctl_client_complete(client, -1, ENODEV);
        return;
    }
    // A plain pointer, because the reference outlives this call: it passes to done_ or waitingIn_
    // with the transfer. For an unknown type it is released here.
    UMockdevIoctlData* urb = umockdev_ioctl_data_resolve(umockdev_ioctl_client_get_arg(client), 0,
                                                         sizeof(usbdevfs_urb), nullptr);
    const usbdevfs_urb& fields = urbOf(urb);
    const auto length = static_cast<uint32_t>(fields.buffer_length);
    const DataPtr buffer = resolve(urb, offsetof(usbdevfs_urb, buffer), length);
    std::vector<uint8_t> bytes(buffer->data, buffer->data + length);
    if (fields.type == USBDEVFS_URB_TYPE_CONTROL) {
        submitControl(client, urb, std::move(bytes));
        umockdev_ioctl_client_complete(client, 0, 0);
    } else if (fields.type == USBDEVFS_URB_TYPE_BULK) {
        submitBulk(client, urb, fields.endpoint, std::move(bytes), length);
    } else {
        umockdev_ioctl_data_unref(urb);
        umockdev_ioctl_client_complete(client, -1, EINVAL);
    }
}

// Setup must hold the 8 bytes of a setup packet. With 80 06 01 03 09 04 FF 00, type is 3, index 1
// and wanted 255, so the answer is strings[0], the maker. Requests it does not know end in -EPIPE,
// as a stall does.
void UrbBridge::submitControl(Client client, UMockdevIoctlData* urb, std::vector<uint8_t> setup)
{
    const uint8_t requestType = setup[0];
    const uint8_t request = setup[1];
    const uint8_t index = setup[2];
    const uint8_t type = setup[3];
    const size_t wanted = setup[6] | setup[7] << 8;
    std::vector<uint8_t> answer;
    int status = 0;
    if ((requestType & 0x80) && request == kGetDescriptor && type == kStringDescriptor) {
        if (index == 0)
            answer = {4, kStringDescriptor, 0x09, 0x04};  // English
        else if (index <= identity_.strings.size())
            answer = stringDescriptor(identity_.strings[index - 1]);
        else
            status = -EPIPE;
    } else if (requestType == 0x80 && request == kGetStatus) {
        answer = {0, 0};
    } else {
        status = -EPIPE;
    }
    // Cuts the answer to what the caller asked for, which is also the room it has after the setup
    // packet.
    answer.resize(std::min(answer.size(), wanted));
    done_.push_back({client, urb, status, std::move(answer), true});
}

void UrbBridge::submitBulk(UMockdevIoctlClient* client, UMockdevIoctlData* urb, uint8_t endpoint,
                           std::vector<uint8_t> bytes, uint32_t length)
{
    const uint32_t number = ++bulkTransfers_;
    // Submitting succeeds even if the transfer then fails; its own result travels through done_
    // and is seen at the reap.
    umockdev_ioctl_client_complete(client, 0, 0);
    // Numbers start at 1 and count both directions, failed transfers included, so a fault set to 0
    // never matches here.
    if (number == faults_.unplugAt) {
        done_.push_back({client, urb, -ENODEV, {}, false});
        goAway();
        return;
    }
    if (number == faults_.stallAt)
        halted_.push_back(endpoint);
    // Once halted, an endpoint fails all its transfers, not just the Nth, until the halt is
    // cleared. The bytes of a stalled OUT transfer never reach the emulator.
    if (std::find(halted_.begin(), halted_.end(), endpoint) != halted_.end()) {
        done_.push_back({client, urb, -EPIPE, {}, false});
        return;
    }
    if (endpoint & 0x80) {
        waitingIn_.push_back({client, urb, length});
        return;
    }
    forward(bytes);
    // Read gone_ after forward(), which may find that the emulator has gone.
    done_.push_back({client, urb, gone_ ? -ENODEV : 0, {}, false});
}

// A command block as a Command frame, the bytes after a WRITE or control block
// as its Data frame.
void UrbBridge::forward(const std::vector<uint8_t>& bytes)
{
    FrameType type = FrameType::Data;
    if (!dataPhaseNext_) {
        type = FrameType::Command;
        // Bytes 5 and 6 are the command code, 02 0A for a WRITE. A block that is too short or
        // unknown is still sent as a command, with no data phase expected after it.
        const mv820emu::CommandInfo* info =
            bytes.size() >= 7 ? mv820emu::findCommand(bytes[5], bytes[6]) : nullptr;
        dataPhaseNext_ = info && mv820emu::hasDataPhase(info->command);
        controlCommand_ = info && info->command == mv820emu::Command::Control;
        // The number the frame below will carry. Open uses 1, so the first command of a session is
        // 2. serveIn uses it to drop replies to earlier commands.
        commandSequence_ = sequence_ + 1;
        hasReply_ = false;
        replyGiven_ = false;
        dataRequest_ = 0;
    } else {
        dataPhaseNext_ = false;
    }
    if (fd_ < 0 || hxwire::sendFrame(fd_, type, ++sequence_, bytes,
                                     Deadline::afterMs(kEmulatorMs)) != IoResult::Ok)
        goAway();
}

// Answers the first waiting IN transfer if the emulator has something for it
// by the deadline.
bool UrbBridge::serveIn(const Deadline& deadline)
{
    // A copy, because goAway and pop_front remove the entry it comes from.
    const Waiting in = waitingIn_.front();
    const bool readingData = controlCommand_ && replyGiven_;
    // The request is sent once per transfer served. Its number stays in dataRequest_ across
    // timeouts, so later reaps wait for the same answer and do not ask again.
    if (readingData && dataRequest_ == 0) {
        std::vector<uint8_t> count;
        hxwire::putU32(count, in.length);
        dataRequest_ = ++sequence_;
        if (hxwire::sendFrame(fd_, FrameType::ReadData, dataRequest_, count, deadline) !=
            IoResult::Ok) {
            goAway();
            return true;
        }
    }
    // Skipped when a reply is already held and no reply data is due, which is how the same reply
    // is given again.
    while (readingData || !hasReply_) {
        Frame frame;
        const IoResult got = reader_.next(fd_, frame, deadline);
        if (got == IoResult::TimedOut)
            return false;
        if (got != IoResult::Ok) {
            goAway();
            return true;
        }
        // Takes replies numbered from the command onwards, so one to its data phase counts too.
        // With command 3, a reply numbered 4 gives 1 and is kept; a late one numbered 2 gives -1
        // and is dropped. The signed difference also holds when the numbers wrap.
        if (frame.type == FrameType::Reply &&
            static_cast<int32_t>(frame.sequence - commandSequence_) >= 0) {
            reply_.assign(frame.payload.begin(), frame.payload.end());
            hasReply_ = true;
        }
        if (readingData && frame.type == FrameType::DataReply && frame.sequence == dataRequest_) {
            dataRequest_ = 0;
            waitingIn_.pop_front();
            done_.push_back(
                {in.client, in.urb, 0, {frame.payload.begin(), frame.payload.end()}, false});
            return true;
        }
    }
    waitingIn_.pop_front();
    // A reply longer than the transfer is not cut short: a 21-byte reply to an 8-byte transfer
    // ends with -EOVERFLOW and no bytes.
    const bool fits = reply_.size() <= in.length;
    done_.push_back(
        {in.client, in.urb, fits ? 0 : -EOVERFLOW, fits ? reply_ : std::vector<uint8_t>{}, false});
    replyGiven_ = true;
    return true;
}

// libusb reaps without waiting only; a waiting reap is answered the same way.
void UrbBridge::reap(UMockdevIoctlClient* client)
{
    const auto mine = [client](const auto& entry) { return entry.client == client; };
    auto found = std::find_if(done_.begin(), done_.end(), mine);
    // The transfer at the front may belong to another client, so the search is repeated afterwards
    // and can still find nothing.
    if (found == done_.end() && !gone_ && !waitingIn_.empty()) {
        serveIn(Deadline::afterMs(kReapWaitMs));
        found = std::find_if(done_.begin(), done_.end(), mine);
    }
    if (found == done_.end()) {
        // EAGAIN means nothing yet. ENODEV comes only after the client has collected its finished
        // transfers.
        umockdev_ioctl_client_complete(client, -1, gone_ ? ENODEV : EAGAIN);
        return;
    }
    const Completion c = std::move(*found);
    done_.erase(found);
    usbdevfs_urb& urb = urbOf(c.urb);
    urb.status = c.status;
    const size_t offset = c.control ? kSetupBytes : 0;
    // A control URB's direction is in its setup packet, not its endpoint. An OUT transfer that
    // succeeds reports its whole buffer, other transfers the bytes received without the setup
    // packet, and a failed one 0.
    const bool out = !c.control && !(urb.endpoint & 0x80);
    urb.actual_length = c.status != 0 ? 0 : out ? urb.buffer_length : static_cast<int>(c.in.size());
    // Same process: the caller's buffer is ours to write, as the kernel would.
    if (!c.in.empty())
        std::memcpy(static_cast<uint8_t*>(urb.buffer) + offset, c.in.data(), c.in.size());
    const DataPtr pointer = resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*));
    // A reap hands back the address of the finished URB. After that the queue's reference is no
    // longer needed.
    umockdev_ioctl_data_set_ptr(pointer.get(), 0, c.urb);
    umockdev_ioctl_data_unref(c.urb);
    umockdev_ioctl_client_complete(client, 0, 0);
}

void UrbBridge::discard(UMockdevIoctlClient* client)
{
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    const auto address = reinterpret_cast<gulong>(*reinterpret_cast<void**>(arg->data));
    // A transfer already in done_ has its result and cannot be cancelled, so it gets EINVAL.
    const auto found = std::find_if(waitingIn_.begin(), waitingIn_.end(),
                                    [&](const Waiting& w) { return w.urb->client_addr == address; });
    if (found == waitingIn_.end()) {
        umockdev_ioctl_client_complete(client, -1, EINVAL);
        return;
    }
    // A cancelled transfer still has to be reaped, with -ENOENT. The emulator is not told, and its
    // reply can still serve the next IN transfer if no new command comes first.
    done_.push_back({client, found->urb, -ENOENT, {}, false});
    waitingIn_.erase(found);
    umockdev_ioctl_client_complete(client, 0, 0);
}

bool UrbBridge::openSession()
{
    if (fd_ >= 0)
        return true;
    const Deadline deadline = Deadline::afterMs(kEmulatorMs);
    fd_ = hxwire::connectTo(socket_, deadline);
    if (fd_ < 0)
        return false;
    // A fresh reader and fresh numbering, so that nothing left from an earlier connection is taken
    // for part of this one.
    reader_ = hxwire::FrameReader();
    Frame answer;
    sequence_ = 1;
    if (hxwire::sendFrame(fd_, FrameType::Open, sequence_, {}, deadline) != IoResult::Ok ||
        reader_.next(fd_, answer, deadline) != IoResult::Ok || answer.type != FrameType::Opened) {
        closeSession();
        return false;
    }
    // A command left half done in the last session must not make the first block of this one go
    // out as its data.
    dataPhaseNext_ = false;
    hasReply_ = false;
    return true;
}

void UrbBridge::closeSession()
{
    if (fd_ >= 0)
        close(fd_);
    // Marks the session as closed, so that repeated calls do nothing and openSession connects
    // again.
    fd_ = -1;
}

// The reset ends the session; the claim that follows opens a new one.
void UrbBridge::resetEmulator()
{
    ++resets_;
    // The reset travels on a connection of its own. If fd_ stayed open, the next claim would keep
    // using the old session.
    closeSession();
    std::vector<uint8_t> value;
    hxwire::putU32(value, 0);
    try {
        ask(socket_, FrameType::Reset, value);
    } catch (const std::runtime_error&) {
        // An emulator that cannot be reached for the reset counts as unplugged.
        goAway();
    }
}

}  // namespace framewise::test
