// The nine exported command functions.
#include "TASCSI.h"

#include "BigEndian.h"
#include "Exchange.h"
#include "RetryRule.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <new>
#include <thread>

namespace {

// A command's identity and the length of its reply after the eight-byte header. readReply asks for
// both together, 17 bytes for PRINT, and takes 128 or more as a failure, so a new entry must stay
// below 120.
struct Command {
    uint8_t commandClass;
    uint8_t code;
    uint8_t replyDataLength;
};

constexpr Command testUnitReady{0x02, 0x00, 13};
constexpr Command initialDevice{0x02, 0x01, 9};
constexpr Command writeBlock{0x02, 0x0A, 14};
constexpr Command print{0x02, 0x0B, 9};
constexpr Command inquiry{0x03, 0x12, 62};
constexpr Command modeSelect{0x03, 0x15, 11};
constexpr Command modeSense{0x03, 0x1A, 49};
constexpr Command printCancel{0x03, 0x1B, 9};
// controlExchange does not use this reply length: it reads the eight-byte header, which names the
// length of the data that follows.
constexpr Command printerControl{0x10, 0xED, 8};

constexpr uint32_t modeSelectPageBytes = 76;
// Seven header bytes and the four of the block number. The block has no check byte of its own; the
// one ending the data phase covers both.
constexpr uint8_t writeBlockBytes = 11;
constexpr uint8_t controlBlockBytes = 7;
constexpr uint32_t controlProbeTimeoutMs = 1000;
// A control reply longer than this needs a caller with room for it.
constexpr uint32_t maxControlReplyBytes = 1u << 20;
constexpr uint8_t printingSenseKey = 0xA0;
constexpr auto printCancelWait = std::chrono::milliseconds(1500);

// Fills the block's header and the record fields the command owns.
void prepare(CommandRecord& record, Command command, uint32_t parameterLength, uint8_t sendLength)
{
    std::memset(record.block, 0, sizeof record.block);
    std::memset(record.reply, 0, sizeof record.reply);
    std::memset(record.reserved, 0, sizeof record.reserved);
    record.block[0] = 0x01;
    // Counts what follows the seven header bytes without the check byte; sendBlock uses it to find
    // where that byte goes.
    writeBigEndian32(record.block + 1, parameterLength);
    record.block[5] = command.commandClass;
    record.block[6] = command.code;
    record.sendLength = sendLength;
    record.replyDataLength = command.replyDataLength;
}

// The control command must not call this: controlExchange takes the caller's buffer and its size
// from these two fields.
void clearOutFields(CommandRecord& record)
{
    record.out = nullptr;
    record.outLength = 0;
}

// Takes the entry's useLock and the command lock for the whole exchange. Neither can be taken
// twice by one thread, so code already inside an exchange must call exchange itself.
uint32_t runExchange(DeviceEntry& entry, CommandRecord& record, bool withDataPhase = false,
                     TakenAnyway takenAnyway = nullptr)
{
    return useSession(entry, [&](const Transport& transport, uint32_t session) {
        return exchange(transport, session, record, withDataPhase, takenAnyway);
    });
}

void preparePlain(CommandRecord& record, Command command)
{
    // Seven header bytes plus the check byte sendBlock stores in block[7]. For TEST UNIT READY the
    // header sums to 01 + 02 + 00 = 03, so the check byte is FD.
    prepare(record, command, 0, 8);
    // sendBlock copies any non-null data into the block, so a pointer left from an earlier WRITE
    // would put its whole payload there.
    record.data = nullptr;
    record.dataLength = 0;
    clearOutFields(record);
}

// A command without parameters or data.
uint32_t plainCommand(uint32_t device, CommandRecord* record, Command command,
                      TakenAnyway takenAnyway = nullptr)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    if (!record)
        return TASCSI_ERROR_INVALID_ARGUMENT;
    preparePlain(*record, command);
    return runExchange(*entry, *record, false, takenAnyway);
}

// A PRINT whose reply went missing may have started the print: a printer
// that reports printing has taken it, and a second PRINT would print the page
// twice.
bool printerIsPrinting(const Transport& transport, uint32_t session, uint32_t timeoutMs)
{
    // Runs inside PRINT's exchange with its locks held, hence the direct call to exchange. Its own
    // record keeps PRINT's block intact for a resend, and a probe that fails counts as not
    // printing.
    CommandRecord probe{};
    probe.timeoutMs = timeoutMs;
    preparePlain(probe, testUnitReady);
    return exchange(transport, session, probe, false) == TASCSI_SUCCESS
        && probe.reply[8] == printingSenseKey;
}

// The sense bytes of an accepted reply as a result code.
uint32_t senseResult(uint32_t code, const CommandRecord* record)
{
    // Must come before the record is read: plainCommand reports a null record as an error, and
    // that error leaves here.
    if (code != TASCSI_SUCCESS)
        return code;
    const uint8_t key = record->reply[8];
    const uint8_t subCode = record->reply[9];
    if (key == 0 && subCode == 0)
        return TASCSI_SUCCESS;
    // These keys count as conditions whatever the sub-code. Key 0 with a non-zero sub-code falls
    // through to the sense error.
    if (key == 0x80 || key == 0x90 || key == 0xA0)
        return TASCSI_ERROR_SENSE_CONDITION;
    return TASCSI_ERROR_SENSE_ERROR;
}

// PRINT's reply carries the printer's state once it has the command: printing
// (or ready again, after a short print) means taken; anything else refused it.
uint32_t printResult(uint32_t code, const CommandRecord* record)
{
    // The printing key is tested first because senseResult would report it as a condition. When
    // the probe confirmed the print, the reply is the one from the failed read; if it stayed
    // zeroed, senseResult gives success.
    return code == TASCSI_SUCCESS && record->reply[8] == printingSenseKey ? TASCSI_SUCCESS
                                                                          : senseResult(code, record);
}

// readReply takes WRITE replies without testing their check byte, so this comparison is what ties
// the reply to the block just sent.
bool echoesBlockNumber(const CommandRecord& record, uint32_t block)
{
    return readBigEndian32(record.reply + 8) == block && record.reply[12] == 0;
}

// The control command's block, data phase, reply header and reply data.
uint32_t controlExchange(const Transport& transport, uint32_t session, CommandRecord& record)
{
    // The block goes without a check byte; the data phase carries it for both. With no data that
    // phase is still sent, as one byte: 01 + 10 + ED = FE, so 02.
    if (uint32_t code = sendBlock(transport, session, record, false))
        return code;
    if (uint32_t code = sendDataPhase(transport, session, record))
        return code;
    int32_t received = 0;
    // Repeats the read alone, not the command. A short count is no failure here; testReplyHeader
    // then refuses anything under eight bytes.
    if (uint32_t code = withRetry([&] {
            std::memset(record.reply, 0, sizeof record.reply);
            received = transport.readCmd(session, record.reply, 8, record.timeoutMs);
            return received < 0 ? translateFailure(transport, session) : TASCSI_SUCCESS;
        }))
        return code;
    if (uint32_t code = testReplyHeader(record, received))
        return code;

    // The device names the length: a claim beyond both the caller's room
    // (plus the byte not copied) and a sane ceiling is not believed.
    const uint32_t replyLength = readBigEndian32(record.reply + 1);
    // Widened before adding, since an outLength of 0xFFFFFFFF plus one would wrap to 0 in 32 bits.
    const uint64_t room = record.out ? uint64_t(record.outLength) + 1 : 0;
    // A 2 MiB reply, for example, is accepted only when outLength is at least 2 MiB less one byte.
    if (replyLength > std::max<uint64_t>(room, maxControlReplyBytes))
        return TASCSI_ERROR_REPLY_MISMATCH;
    std::unique_ptr<uint8_t[]> replyData(new (std::nothrow) uint8_t[replyLength]);
    if (!replyData)
        return TASCSI_ERROR_NO_RESOURCES;
    if (replyLength > 0) {
        if (uint32_t code = withRetry([&] {
                return transport.readData(session, replyData.get(), replyLength, record.timeoutMs) == 0
                    ? TASCSI_SUCCESS
                    : translateFailure(transport, session);
            }))
            return code;
    }
    // The last byte of the reply data is not the caller's.
    const uint32_t copied = record.out && replyLength > 0 ? std::min(record.outLength, replyLength - 1) : 0;
    // With ten bytes of reply data, an outLength of 100 receives nine and an outLength of 4
    // receives four; the cut is not reported as an error.
    if (copied > 0)
        std::memcpy(record.out, replyData.get(), copied);
    // Turns the caller's capacity into the count delivered, so a record used again needs its
    // capacity set anew. The error returns above leave it unchanged.
    record.outLength = copied;
    return TASCSI_SUCCESS;
}

} // namespace

extern "C" MV820_EXPORT uint32_t TASCSI_TestUnitReadyCmd(uint32_t device, CommandRecord* record)
{
    return senseResult(plainCommand(device, record, testUnitReady), record);
}

// The result covers the exchange alone; sense bytes in the reply are left to the caller, unlike in
// TASCSI_TestUnitReadyCmd.
extern "C" MV820_EXPORT uint32_t TASCSI_InitialDeviceCmd(uint32_t device, CommandRecord* record)
{
    return plainCommand(device, record, initialDevice);
}

extern "C" MV820_EXPORT uint32_t TASCSI_WriteCmd(uint32_t device, CommandRecord* record, uint32_t block)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    if (!record || (!record->data && record->dataLength > 0))
        return TASCSI_ERROR_INVALID_ARGUMENT;
    // The parameters are the four-byte block number and the data, though the data travels
    // separately in the data phase.
    prepare(*record, writeBlock, record->dataLength + 4, writeBlockBytes);
    writeBigEndian32(record->block + 7, block);
    clearOutFields(*record);
    const uint32_t code = runExchange(*entry, *record, true);
    if (code == TASCSI_SUCCESS && !echoesBlockNumber(*record, block))
        return TASCSI_ERROR_REPLY_MISMATCH;
    return code;
}

extern "C" MV820_EXPORT uint32_t TASCSI_PrintCmd(uint32_t device, CommandRecord* record)
{
    // Passing the probe also makes exchange read the reply once instead of under the retry rule,
    // then ask the printer before any resend.
    return printResult(plainCommand(device, record, print, printerIsPrinting), record);
}

extern "C" MV820_EXPORT uint32_t TASCSI_InquiryCmd(uint32_t device, CommandRecord* record)
{
    return plainCommand(device, record, inquiry);
}

extern "C" MV820_EXPORT uint32_t TASCSI_ModeSelectCmd(uint32_t device, CommandRecord* record)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    // The length must match exactly: sendBlock copies dataLength bytes into the block but places
    // the check byte by the parameter length.
    if (!record || !record->data || record->dataLength != modeSelectPageBytes)
        return TASCSI_ERROR_INVALID_ARGUMENT;
    // The block is 84 bytes: seven of header, 76 of parameters and the check byte.
    prepare(*record, modeSelect, modeSelectPageBytes, modeSelectPageBytes + 8);
    clearOutFields(*record);
    return senseResult(runExchange(*entry, *record), record);
}

extern "C" MV820_EXPORT uint32_t TASCSI_ModeSenseCmd(uint32_t device, CommandRecord* record)
{
    return plainCommand(device, record, modeSense);
}

extern "C" MV820_EXPORT uint32_t TASCSI_PrintCancelCmd(uint32_t device, CommandRecord* record)
{
    // Looked up first so that an unknown device fails without the wait. The wait holds no lock,
    // and plainCommand looks the device up again afterwards.
    if (!findDevice(device))
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    std::this_thread::sleep_for(printCancelWait);
    return plainCommand(device, record, printCancel);
}

extern "C" MV820_EXPORT uint32_t TASCSI_PrinterControlCmd(uint32_t device, CommandRecord* record)
{
    DeviceEntry* entry = findDevice(device);
    if (!entry)
        return TASCSI_ERROR_UNKNOWN_DEVICE;
    if (!record || (!record->data && record->dataLength > 0))
        return TASCSI_ERROR_INVALID_ARGUMENT;
    // The probe must finish before useSession below, as both take the same locks. Its separate
    // record leaves the caller's untouched if the printer is not ready; a printing printer also
    // ends the call here, with the sense condition code.
    CommandRecord probe{};
    probe.timeoutMs = controlProbeTimeoutMs;
    if (uint32_t code = TASCSI_TestUnitReadyCmd(device, &probe))
        return code;
    prepare(*record, printerControl, record->dataLength, controlBlockBytes);
    return useSession(*entry, [&](const Transport& transport, uint32_t session) {
        return controlExchange(transport, session, *record);
    });
}
