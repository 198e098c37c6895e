#pragma once

/*
 * The command layer of MV820API: device enumeration, sessions and the
 * printer's checksummed command blocks, spoken through the transport library
 * libhxlink.so, which TASCSI_Init loads at run time.
 *
 * Every function returns 0 on success or one of the TASCSI_ERROR_ codes below.
 * Records passed by pointer belong to the caller and are used only during the
 * call. Device handles are the 32-bit values that TASCSI_EnumPrinter wrote.
 */

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#include "MV820Export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes. 0x20xxxxxx: transport and protocol; 0x21xxxxxx: use and state. */
#define TASCSI_SUCCESS                   UINT32_C(0)
#define TASCSI_ERROR_DEVICE_INFO         UINT32_C(0x20000201) /* device record unreadable */
#define TASCSI_ERROR_NO_SESSION          UINT32_C(0x20000202) /* no session, lock or timer at open */
#define TASCSI_ERROR_IDLE_CLOSED         UINT32_C(0x20000304) /* session closed by the idle timer */
#define TASCSI_ERROR_TRANSPORT           UINT32_C(0x20010201) /* transport failure kind 3 or unlisted */
#define TASCSI_ERROR_TRANSPORT_KIND6     UINT32_C(0x20010202)
#define TASCSI_ERROR_TRANSPORT_KIND5     UINT32_C(0x20010203)
#define TASCSI_ERROR_VERSION             UINT32_C(0x20010204) /* transport version not supported */
#define TASCSI_ERROR_REPLY_MISMATCH      UINT32_C(0x20010212) /* echo, status, check byte, block number */
#define TASCSI_ERROR_NO_ANSWER           UINT32_C(0x20020001) /* kind 4, or the ping was not answered */
#define TASCSI_ERROR_SENSE_ERROR         UINT32_C(0x20030002) /* sense key other than 0, 0x80, 0x90, 0xA0 */
#define TASCSI_ERROR_SENSE_CONDITION     UINT32_C(0x20030008) /* sense key 0x80, 0x90 or 0xA0 */
#define TASCSI_ERROR_RESET_FAILED        UINT32_C(0x20030009)
#define TASCSI_ERROR_NO_RESOURCES        UINT32_C(0x20080001) /* memory, timer, transport kind 1 */
#define TASCSI_ERROR_LOAD                UINT32_C(0x21000001) /* libhxlink.so not loaded, bound or started */
#define TASCSI_ERROR_LOAD_FAILED_EARLIER UINT32_C(0x21000011)
#define TASCSI_ERROR_START_FAILED_EARLIER UINT32_C(0x21000012)
#define TASCSI_ERROR_NOT_STARTED         UINT32_C(0x21010001)
#define TASCSI_ERROR_DEVICE_NOT_CLOSED   UINT32_C(0x21010002) /* enumeration while a device is in use */
#define TASCSI_ERROR_ALREADY_OPEN        UINT32_C(0x21010003) /* here or in another process */
#define TASCSI_ERROR_NOT_OPEN            UINT32_C(0x21010004)
#define TASCSI_ERROR_UNKNOWN_DEVICE      UINT32_C(0x21010011) /* handle not in the device table */
#define TASCSI_ERROR_INVALID_ARGUMENT    UINT32_C(0x21010012) /* also transport failure kind 2 */

/* Written by TASCSI_GetPrinterInfo. 1096 bytes, little-endian. */
typedef struct PrinterInfo {
    uint16_t deviceString[4][128]; /*    0: UTF-16, zero-terminated; [3] names the device */
    uint32_t version;              /* 1024: 0x00020001 */
    uint32_t selector;             /* 1028: selector of the last enumeration, 0 to 6 */
    uint8_t reserved[64];          /* 1032: not written */
} PrinterInfo;
static_assert(sizeof(PrinterInfo) == 1096, "PrinterInfo is 1096 bytes");
static_assert(offsetof(PrinterInfo, version) == 1024, "PrinterInfo.version at 1024");

/* Written by TASCSI_Query. 264 bytes. */
typedef struct QueryRecord {
    uint32_t word;      /* 0: first word of the transport's query record */
    uint32_t version;   /* 4: transport version, 1 or 3 */
    uint16_t text[128]; /* 8: UTF-16, zero-terminated */
} QueryRecord;
static_assert(sizeof(QueryRecord) == 264, "QueryRecord is 264 bytes");

/*
 * The caller's record of one command. The caller sets timeoutMs before every
 * command, data and dataLength for MODE SELECT, WRITE and the control command,
 * and out and outLength for the control command; the command sets the rest.
 *
 * Field order is fixed; the pointers are native, so offsets depend on the host:
 *
 *   field            32-bit host   64-bit host
 *   block                  0             0
 *   sendLength           128           128
 *   reply                129           129
 *   replyDataLength      257           257   (the reply is N + 8 bytes)
 *   reserved             258           258
 *   data                 260           264
 *   dataLength           264           272
 *   out                  268           280
 *   outLength            272           288
 *   timeoutMs            276           292
 *   size                 280           296
 */
typedef struct CommandRecord {
    uint8_t block[128];      /* command block: the bytes to send */
    uint8_t sendLength;      /* how many block bytes are written */
    uint8_t reply[128];      /* reply block: the bytes received */
    uint8_t replyDataLength; /* N */
    uint8_t reserved[2];
    const void* data;        /* parameter or data-phase bytes, or NULL */
    uint32_t dataLength;
    void* out;               /* destination of reply data (control command), or NULL */
    uint32_t outLength;      /* capacity on entry, bytes copied on return (control command) */
    uint32_t timeoutMs;      /* handed to every transport call of the exchange */
} CommandRecord;
static_assert(offsetof(CommandRecord, sendLength) == 128, "CommandRecord.sendLength at 128");
static_assert(offsetof(CommandRecord, reply) == 129, "CommandRecord.reply at 129");
static_assert(offsetof(CommandRecord, replyDataLength) == 257, "CommandRecord.replyDataLength at 257");
static_assert(offsetof(CommandRecord, data) == (sizeof(void*) == 4 ? 260 : 264), "CommandRecord.data");
static_assert(offsetof(CommandRecord, dataLength) == (sizeof(void*) == 4 ? 264 : 272), "CommandRecord.dataLength");
static_assert(offsetof(CommandRecord, out) == (sizeof(void*) == 4 ? 268 : 280), "CommandRecord.out");
static_assert(offsetof(CommandRecord, outLength) == (sizeof(void*) == 4 ? 272 : 288), "CommandRecord.outLength");
static_assert(offsetof(CommandRecord, timeoutMs) == (sizeof(void*) == 4 ? 276 : 292), "CommandRecord.timeoutMs");
static_assert(sizeof(CommandRecord) == (sizeof(void*) == 4 ? 280 : 296), "CommandRecord size");

/*
 * Loads and starts libhxlink.so (found through LD_LIBRARY_PATH, then beside
 * MV820API). Returns 0, also when already started; TASCSI_ERROR_LOAD when the
 * file, one of its functions or its start fails (a later call tries again).
 */
MV820_EXPORT uint32_t TASCSI_Init(void);

/* Ends the transport and forgets the device table. Always returns 0. Close
 * devices first: open sessions and idle timers are left alone. */
MV820_EXPORT uint32_t TASCSI_Finish(void);

/*
 * Fills the caller's 264-byte QueryRecord from the transport. Returns
 * TASCSI_ERROR_NOT_STARTED, TASCSI_ERROR_LOAD_FAILED_EARLIER or
 * TASCSI_ERROR_START_FAILED_EARLIER when not started; TASCSI_ERROR_VERSION
 * when the transport's version is neither 1 nor 3; TASCSI_ERROR_INVALID_ARGUMENT
 * for a NULL record.
 */
MV820_EXPORT uint32_t TASCSI_Query(void* record264);

/*
 * Rebuilds the device table. vendor and product are USB identifiers (0: not
 * given); the low 8 bits of selector must be 0 to 6; reserved1 and reserved2
 * are ignored. *count is the capacity of handles on entry and the number of
 * devices on success. Returns TASCSI_ERROR_INVALID_ARGUMENT for a selector
 * above 6 (or NULL pointers); the TASCSI_Query start codes when not started;
 * TASCSI_ERROR_DEVICE_NOT_CLOSED while any device is open or idle-closed (the
 * table stays); a translated transport code when enumeration fails after four
 * attempts (the table is then empty); TASCSI_ERROR_NO_RESOURCES.
 */
MV820_EXPORT uint32_t TASCSI_EnumPrinter(uint32_t vendor, uint32_t product, uint32_t selector,
                                         uint32_t reserved1, uint32_t reserved2,
                                         uint32_t* count, uint32_t* handles);

/* Fills the caller's PrinterInfo; works in any device state. Returns
 * TASCSI_ERROR_UNKNOWN_DEVICE, TASCSI_ERROR_INVALID_ARGUMENT for NULL, or
 * TASCSI_ERROR_DEVICE_INFO when the transport cannot read the device record. */
MV820_EXPORT uint32_t TASCSI_GetPrinterInfo(uint32_t device, PrinterInfo* info);

/*
 * Opens a session and takes the system-wide device lock. idleSeconds (0 to
 * 65535, 0: never) closes the session after that long without use. Returns
 * TASCSI_ERROR_UNKNOWN_DEVICE; TASCSI_ERROR_INVALID_ARGUMENT for idleSeconds
 * above 65535; TASCSI_ERROR_ALREADY_OPEN when open or idle-closed here, or
 * open in another process; a translated transport code when the device record
 * cannot be read; TASCSI_ERROR_NO_SESSION when the lock, the session or the
 * idle timer cannot be had.
 */
MV820_EXPORT uint32_t TASCSI_OpenPrinter(uint32_t device, uint32_t idleSeconds);

/* Closes the session (if the idle timer has not) and releases the device lock.
 * Returns TASCSI_ERROR_UNKNOWN_DEVICE, or TASCSI_ERROR_NOT_OPEN when closed. */
MV820_EXPORT uint32_t TASCSI_ClosePrinter(uint32_t device);

/* Pings the open device with a non-zero value, without retry. Returns
 * TASCSI_ERROR_UNKNOWN_DEVICE; TASCSI_ERROR_INVALID_ARGUMENT for value 0;
 * TASCSI_ERROR_IDLE_CLOSED or TASCSI_ERROR_NOT_OPEN; TASCSI_ERROR_NO_ANSWER
 * when not answered; a translated transport code; TASCSI_ERROR_NO_RESOURCES
 * when the idle timer cannot restart (the device is then closed). */
MV820_EXPORT uint32_t TASCSI_Ping(uint32_t device, uint32_t value);

/* Resets the device in any state; on success the device is closed and its
 * lock released. Returns TASCSI_ERROR_UNKNOWN_DEVICE or
 * TASCSI_ERROR_RESET_FAILED (the entry is then unchanged). */
MV820_EXPORT uint32_t TASCSI_ResetPrinter(uint32_t device, uint32_t value);

/*
 * The command functions. Each fills record's block, lengths and reply, runs
 * one exchange under the library-wide command lock, with at most four
 * attempts 500 ms apart on transport failures, no answer and mismatching
 * replies. They return, beside 0:
 *   TASCSI_ERROR_UNKNOWN_DEVICE, TASCSI_ERROR_INVALID_ARGUMENT (NULL record),
 *   TASCSI_ERROR_NOT_OPEN, TASCSI_ERROR_IDLE_CLOSED, TASCSI_ERROR_NO_SESSION,
 *   a translated transport code, TASCSI_ERROR_REPLY_MISMATCH (echo, status,
 *   check byte), TASCSI_ERROR_NO_RESOURCES.
 * The record keeps the last reply bytes received, also on failure.
 */

/* Sends 01 00 00 00 00 02 00 FD; 21-byte reply. Also returns
 * TASCSI_ERROR_SENSE_CONDITION (sense key 0x80, 0x90, 0xA0) or
 * TASCSI_ERROR_SENSE_ERROR (other non-zero sense); the sense bytes are
 * reply[8] (key), reply[9] (sub-code), reply[10] and reply[11]. */
MV820_EXPORT uint32_t TASCSI_TestUnitReadyCmd(uint32_t device, CommandRecord* record);

/* INITIAL DEVICE: class 0x02, code 0x01; 17-byte reply. */
MV820_EXPORT uint32_t TASCSI_InitialDeviceCmd(uint32_t device, CommandRecord* record);

/* Sends data (dataLength bytes, at most 131072 in practice) as WRITE block
 * `block`: an 11-byte block, then the data and a check byte in one data
 * phase. Also returns TASCSI_ERROR_REPLY_MISMATCH when the reply does not
 * echo the block number. */
MV820_EXPORT uint32_t TASCSI_WriteCmd(uint32_t device, CommandRecord* record, uint32_t block);

/* PRINT: sends 01 00 00 00 00 02 0B F2; 17-byte reply. */
MV820_EXPORT uint32_t TASCSI_PrintCmd(uint32_t device, CommandRecord* record);

/* INQUIRY: class 0x03, code 0x12; 70-byte reply whose check byte is not tested. */
MV820_EXPORT uint32_t TASCSI_InquiryCmd(uint32_t device, CommandRecord* record);

/* MODE SELECT: sends the 76-byte settings page at data (dataLength must be
 * 76, else TASCSI_ERROR_INVALID_ARGUMENT); 19-byte reply with sense bytes as
 * TASCSI_TestUnitReadyCmd, and the same sense codes. */
MV820_EXPORT uint32_t TASCSI_ModeSelectCmd(uint32_t device, CommandRecord* record);

/* MODE SENSE: class 0x03, code 0x1A; 57-byte reply carrying the printer's settings. */
MV820_EXPORT uint32_t TASCSI_ModeSenseCmd(uint32_t device, CommandRecord* record);

/* PRINT CANCEL: waits 1500 ms, then class 0x03, code 0x1B; 17-byte reply. */
MV820_EXPORT uint32_t TASCSI_PrintCancelCmd(uint32_t device, CommandRecord* record);

/*
 * The control command (class 0x10, code 0xED): first a TEST UNIT READY of its
 * own (whose non-zero result, sense codes included, is returned), then the
 * data as a data phase, an 8-byte reply header and R bytes of reply data, of
 * which the first min(outLength, R - 1) are copied to out; outLength is set
 * to that count.
 */
MV820_EXPORT uint32_t TASCSI_PrinterControlCmd(uint32_t device, CommandRecord* record);

#ifdef __cplusplus
}
#endif
