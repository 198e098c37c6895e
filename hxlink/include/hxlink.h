#ifndef HXLINK_H
#define HXLINK_H
/*
 * hxlink: the transport between the printer library and MV-820 printers.
 *
 * Devices are found with HXL_EnumDevice; a device handle stays the same for the
 * same device across enumerations. Commands travel in a session. Every function
 * that can fail records the kind of the failure, which HXL_GetLastError returns:
 * per session for calls on a session, per thread otherwise.
 *
 * Time-outs are in milliseconds; 0 means no limit. All functions are thread-safe;
 * calls on one session run one at a time.
 *
 * Two backends find devices, in the order $HXLINK_BACKENDS names them ("usb",
 * "socket"; default "usb,socket"). The USB backend sees printers on the bus
 * through libusb-1.0. The socket backend sees every mv820-emulator whose socket
 * lies in the folder $HXLINK_DEVICE_DIR (default $XDG_RUNTIME_DIR/mv820, else
 * /tmp/mv820-<uid>).
 */
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(__GNUC__)
#define HXL_EXPORT __attribute__((visibility("default")))
#else
#define HXL_EXPORT
#endif

/* Failure kinds returned by HXL_GetLastError. */
enum {
    HXL_OK = 0,
    HXL_ERROR_RESOURCES = 1,  /* memory or descriptors exhausted */
    HXL_ERROR_PARAMETER = 2,  /* invalid argument, unknown handle, not started */
    HXL_ERROR_TRANSPORT = 3,  /* the device cannot be reached or went away */
    HXL_ERROR_NO_ANSWER = 4,  /* the device did not answer in time */
    HXL_ERROR_PROTOCOL = 5,   /* the device answered with something unexpected */
    HXL_ERROR_OVERFLOW = 6,   /* the device sent more than the caller's buffer holds */
};

/* Enumeration filter flags (first word of the filter). */
#define HXL_FILTER_VENDOR 0x80000000u
#define HXL_FILTER_PRODUCT 0x40000000u
#define HXL_FILTER_SELECTOR_MASK 0x000000FFu

#define HXL_VERSION 1
#define HXL_DEVICE_RECORD_BYTES 4096
#define HXL_DEVICE_STRING_UNITS 128

typedef struct {
    uint32_t word;       /* 0x4B4C5848: "HXLK" in memory */
    uint32_t version;    /* HXL_VERSION */
    uint16_t text[128];  /* UTF-16 description, zero-terminated */
} HXL_QueryRecord;

#ifdef __cplusplus
static_assert(sizeof(HXL_QueryRecord) == 264, "HXL_QueryRecord is 264 bytes");
#else
_Static_assert(sizeof(HXL_QueryRecord) == 264, "HXL_QueryRecord is 264 bytes");
#endif

/* Starts the library; flags must be 0; waits for an exit in progress. Returns 0, or -1 (kind 2). */
HXL_EXPORT int32_t HXL_Init(uint32_t flags);
/*
 * Waits for the calls in progress on other threads, refusing new ones (kind 2),
 * then closes every session and stops the library.
 */
HXL_EXPORT void HXL_Exit(void);
/* Fills record with the library's word, version and description. 0, or -1 (kind 2). */
HXL_EXPORT int32_t HXL_Query(HXL_QueryRecord* record);
/*
 * Lists the devices that pass filter: three words (flags, vendor, product),
 * filterBytes 12, or NULL and 0 for every device. The selector (flags bits 0-7)
 * picks devices that answer it; every device answers selector 0. Writes at most
 * capacity handles. Returns the number written, or -1.
 * A device that does not answer within the time-out is left out.
 */
HXL_EXPORT int32_t HXL_EnumDevice(const uint32_t* filter, uint32_t filterBytes, uint32_t* handles,
                                  uint32_t capacity, uint32_t timeoutMs);
/*
 * Fills the 4096-byte device record: vendor (u16) at 0, product (u16) at 2,
 * four UTF-16 strings of at most 128 units at 8, 264, 520 and 776: maker,
 * product, description, and the name of the individual device. Returns 0 or -1.
 */
HXL_EXPORT int32_t HXL_GetDeviceInfo(uint32_t device, void* record4096, uint32_t timeoutMs);
/* Opens a session; writes the device's protocol word to *word (may be NULL).
 * Returns the session handle, or 0 on failure. */
HXL_EXPORT uint32_t HXL_OpenSession(uint32_t device, uint32_t* word, uint32_t timeoutMs);
HXL_EXPORT void HXL_CloseSession(uint32_t session);
/* 0 = answered, 1 = not answered within a second, -1 = failure. */
HXL_EXPORT int32_t HXL_Ping(uint32_t session, uint32_t value);
/* Resets the device and ends all of its sessions. 0, or -1. */
HXL_EXPORT int32_t HXL_ResetDevice(uint32_t device, uint32_t zero, uint32_t value);
/* Sends a command block of 1 to 128 bytes. 0, or -1. */
HXL_EXPORT int32_t HXL_WriteCmd(uint32_t session, const uint8_t* bytes, uint32_t count,
                                uint32_t timeoutMs);
/* Reads the reply block of the last command. Returns the bytes read, or -1;
 * a reply longer than count is a failure of kind 6. */
HXL_EXPORT int32_t HXL_ReadCmd(uint32_t session, uint8_t* buffer, uint32_t count,
                               uint32_t timeoutMs);
/* Sends data-phase bytes. 0, or -1. */
HXL_EXPORT int32_t HXL_WriteData(uint32_t session, const uint8_t* bytes, uint32_t count,
                                 uint32_t timeoutMs);
/* Reads exactly count bytes of reply data. 0, or -1. */
HXL_EXPORT int32_t HXL_ReadData(uint32_t session, uint8_t* buffer, uint32_t count,
                                uint32_t timeoutMs);
/* Kind of the last failure of the session, or of this thread's calls outside a
 * session when session is 0; 0 when none. An unknown session gives 2. */
HXL_EXPORT int32_t HXL_GetLastError(uint32_t session);

#ifdef __cplusplus
}
#endif

#endif
