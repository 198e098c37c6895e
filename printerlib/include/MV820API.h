#pragma once

/*
 * MV820API: the printer API of the MV-820 photo printer (TA_ functions),
 * its records, and the global memory blocks that carry images.
 *
 * Every TA_ function returns 0 on success or a return code 0x2CYYZZ00, where C
 * is the class: 1 printer condition, 2 printer error, 3 communication,
 * 4 library. TA_GetLastError gives the matching detailed code 0x0CXXXXXX.
 * The return codes used below:
 *   0x21010300  printer busy or printing (a class 1 condition)
 *   0x24012900  wrong use: not initialized, bad handle, printer not open,
 *               bad argument, settings outside the paper table, bad image,
 *               a job already running
 *   0x24021300  out of memory, or no thread for the job
 *   0x22xxxx00, 0x23xxxx00, 0x243F3F00  printer errors, communication
 *               failures, unclassified errors
 * Records are little-endian with the exact sizes checked below.
 */

#include <stddef.h>
#include <stdint.h>

#include "ExifParam.h"
#include "MV820Export.h"
#include "TASCSI.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* Print settings of an open printer. */
typedef struct PrintSetting {
    uint16_t copies;       /* 1 to 99 */
    uint8_t paperMode;     /* 0 or 2; bytes 2 to 5 are the paper code */
    uint8_t sizeCode;
    uint8_t division;      /* 0 to 5 */
    uint8_t margin;        /* 0 or 1 */
    uint8_t reserved[2];
    int32_t width;         /* image size in pixels */
    int32_t height;
    int32_t x;             /* image origin: kept, never sent */
    int32_t y;
    int32_t colorSteps[7]; /* -3 to 3, in TA_SetColorInfo's order */
} PrintSetting;

/* Printer condition, from TA_GetPrinterBusyStatus and progress callbacks. */
typedef struct PrinterStatus {
    uint8_t condition;     /* 0 ready; 0x80-0x84, 0x90 busy; 0xA0 printing;
                              0xF1 in progress reports while sending */
    uint8_t unused;
    uint16_t zero;
    uint16_t detail;       /* byte 11 of the printer's reply, or the percentage
                              sent while sending */
    uint16_t detail2;      /* byte 10 of the printer's reply */
} PrinterStatus;

/* The header that starts a packed DIB: 40 bytes, rows follow at once. */
typedef struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;      /* positive: bottom-up rows; negative: top-down */
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
} BITMAPINFOHEADER;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(PrintSetting) == 52, "PrintSetting is 52 bytes");
static_assert(sizeof(PrinterStatus) == 8, "PrinterStatus is 8 bytes");
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
#else
_Static_assert(sizeof(PrintSetting) == 52, "PrintSetting is 52 bytes");
_Static_assert(sizeof(PrinterStatus) == 8, "PrinterStatus is 8 bytes");
_Static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
#endif

/*
 * Global memory: process-wide zeroed blocks behind opaque handles. An image
 * for TA_SendImage or TA_RotateImage is one block holding the 40-byte header
 * followed by the rows.
 */
typedef struct GlobalBlock* HGLOBAL;

/* Returns a new zeroed block of `bytes` bytes, or NULL (no memory, or 0 bytes). */
MV820_EXPORT HGLOBAL GlobalAlloc(uint32_t flags, size_t bytes);
/* Returns the block's memory, or NULL for an unknown or freed handle. */
MV820_EXPORT void* GlobalLock(HGLOBAL block);
/* Returns the locks still held after this one is released, 0 when none. */
MV820_EXPORT int GlobalUnlock(HGLOBAL block);
/* Returns NULL on success, the handle itself when it is unknown. A block
 * still locked keeps its memory until its last unlock. */
MV820_EXPORT HGLOBAL GlobalFree(HGLOBAL block);
/* Returns the block's size in bytes, 0 for an unknown or freed handle. */
MV820_EXPORT size_t GlobalSize(HGLOBAL block);

/*
 * Progress of a job, called on the job's own thread. It must not wait for the
 * thread that may sit in TA_ClosePrinter.
 *   condition 0xF1: sending, status->detail is the percentage sent, code 0
 *                   or the return code of a failure;
 *   condition 0:    cancelled while sending, or the print has ended;
 *   condition 0xA0: printing, code 0, or the return code of a printer fault.
 */
typedef void (*TA_ProgressCallback)(uint32_t printer, PrinterStatus* status, uint32_t code);

/* Starts the library and its command layer. Returns 0 (also when already
 * started), or the mapped code when the transport library cannot be used. */
MV820_EXPORT uint32_t TA_Init(void);

/* Ends the library. Printers still open are closed first (their jobs end as
 * in TA_ClosePrinter). Returns 0. */
MV820_EXPORT uint32_t TA_Finish(void);

/* Finds the printers. `selector`'s low 8 bits are 0 to 6; `count` holds the
 * capacity of `handles` on entry and the number found on return.
 * Returns 0, or 0x24012900 (not initialized, bad selector or pointer, a
 * printer is open), 0x24021300, or a communication code. */
MV820_EXPORT uint32_t TA_EnumPrinter(uint32_t selector, uint32_t reserved1, uint32_t reserved2,
                                     uint32_t* count, uint32_t* handles);

/* Fills the 1096-byte `info`; works on printers that are not open.
 * Returns 0, 0x24012900 (unknown handle, null `info`) or 0x23012200. */
MV820_EXPORT uint32_t TA_GetPrinterInfo(uint32_t printer, PrinterInfo* info);

/* Opens a printer; `idleSeconds` 0 to 65535 closes an idle session, 0 never.
 * Returns 0, 0x24012900 (unknown handle, already open, 64 printers open,
 * idle time too long), 0x24021300, or a communication code. */
MV820_EXPORT uint32_t TA_OpenPrinter(uint32_t printer, uint32_t idleSeconds);

/* Stops the job's reports, waits for the job to end (while printing, until
 * the printer reports the end of the print), closes the printer.
 * Returns 0 or 0x24012900 (unknown handle, not open, called from the job's
 * own callback). */
MV820_EXPORT uint32_t TA_ClosePrinter(uint32_t printer);

/* Returns the detailed code of the printer's latest failure, or of the latest
 * failure of any call when `printer` is 0; 0x04010301 for an unknown handle. */
MV820_EXPORT uint32_t TA_GetLastError(uint32_t printer);

/* Sets the default settings: 1 copy, paper 0x00000500, 1586 x 1134,
 * auto-setup mode 1. Returns 0 or 0x24012900 (unknown handle, not open). */
MV820_EXPORT uint32_t TA_InitPrintSetting(uint32_t printer);

/* Sets paper and image size from the media loaded in the printer.
 * Returns 0, 0x24012900, 0x22111100 (no media), 0x22031100 (unknown media),
 * or a communication code. */
MV820_EXPORT uint32_t TA_ReceivePrintSetting(uint32_t printer);

/* Copies the settings to `setting`. Returns 0 or 0x24012900. */
MV820_EXPORT uint32_t TA_GetPrintSettingAll(uint32_t printer, PrintSetting* setting);

/* Replaces the settings. Returns 0 or 0x24012900 (copies outside 1 to 99, a
 * colour step outside -3 to 3; nothing is changed). */
MV820_EXPORT uint32_t TA_SetPrintSettingAll(uint32_t printer, PrintSetting setting);

/* Sets the paper code (bits 0-7 paper mode, 8-15 size code, 16-23 division,
 * 24-31 margin); the image size is left as it is. Returns 0 or 0x24012900
 * (a code the paper table does not list). */
MV820_EXPORT uint32_t TA_SetPaperInfo(uint32_t printer, uint32_t paperCode);

/* Sets the image size and origin, without tests. Returns 0 or 0x24012900. */
MV820_EXPORT uint32_t TA_SetImageInfo(uint32_t printer, int32_t width, int32_t height,
                                      int32_t x, int32_t y);

/* Sets the seven colour steps, each -3 to 3. Returns 0 or 0x24012900. */
MV820_EXPORT uint32_t TA_SetColorInfo(uint32_t printer, int32_t s1, int32_t s2, int32_t s3,
                                      int32_t s4, int32_t s5, int32_t s6, int32_t s7);

/* Sets the copies (low 16 bits, 1 to 99). Returns 0 or 0x24012900. */
MV820_EXPORT uint32_t TA_SetCopies(uint32_t printer, uint32_t copies);

/* Sets the auto-setup mode (low 8 bits, 0 or 1) and its parameters from
 * `record`, or their defaults when `record` is NULL. Returns 0 or 0x24012900. */
MV820_EXPORT uint32_t TA_SetAutoSetupParam(uint32_t printer, uint32_t mode,
                                           const ExifParam* record);

/* Checks the settings against the paper table and sends them to a ready
 * printer. Returns 0, 0x24012900 (settings match no paper), 0x21010300
 * (busy or printing), a printer error or a communication code. */
MV820_EXPORT uint32_t TA_SendPrintSetting(uint32_t printer);

/* Starts a job that sends the image (a packed 24-bit DIB of the settings'
 * size, bottom-up or top-down) and returns at once; its outcome arrives
 * through `callback`. The caller keeps `image` until TA_ClosePrinter returns.
 * Returns 0, 0x24012900 (image cannot be locked, not an uncompressed 24-bit
 * DIB, a size other than the settings' or 0, a job already running) or
 * 0x24021300 (no thread). */
MV820_EXPORT uint32_t TA_SendImage(uint32_t printer, HGLOBAL image, TA_ProgressCallback callback);

/* As TA_SendImage; the job then prints and reports until the print ends. */
MV820_EXPORT uint32_t TA_SendImageAndPrint(uint32_t printer, HGLOBAL image,
                                           TA_ProgressCallback callback);

/* Sends PRINT. Returns 0, 0x24012900 or a communication code. */
MV820_EXPORT uint32_t TA_StartPrint(uint32_t printer);

/* Writes the printer's condition to `status`. Returns 0 when the printer is
 * ready or busy (status->condition tells which), 0x24012900, a printer error
 * or a communication code. */
MV820_EXPORT uint32_t TA_GetPrinterBusyStatus(uint32_t printer, PrinterStatus* status);

/* Stops the job before its next block, or cancels the print in progress.
 * Returns 0, 0x24012900 or a communication code. */
MV820_EXPORT uint32_t TA_CancelPrint(uint32_t printer);

/* Turns a 24-bit DIB 90 degrees counter-clockwise into `dstHeader` and
 * `dstBits` (bottom-up). Returns 0, or 0x24012900 (a null pointer, or a
 * source that is compressed or not 24 bits per pixel). */
MV820_EXPORT uint32_t TA_RotateImageEX(const BITMAPINFOHEADER* srcHeader, const void* srcBits,
                                       BITMAPINFOHEADER* dstHeader, void* dstBits);

/* As TA_RotateImageEX on two packed DIBs. Returns 0 or 0x24012900 (a handle
 * that cannot be locked, a destination block too small for the result, a bad
 * source). */
MV820_EXPORT uint32_t TA_RotateImage(HGLOBAL source, HGLOBAL dest);

/* Reads the Exif 2.2 capture conditions of a JPEG or TIFF photograph into
 * the 40-byte `record`; works without TA_Init. Returns 0, 0x24012900 (bad
 * argument, file cannot be opened, not a usable Exif file) or 0x24021300. */
MV820_EXPORT uint32_t TA_GetExifParam(const char* path, ExifParam* record);

/* The reader behind TA_GetExifParam, with its own results: 0; 0x20000002 the
 * file cannot be opened (or a null argument), `record` untouched; 0x20000004
 * out of memory, `record` untouched; 0x20000005 not a usable Exif file. */
MV820_EXPORT uint32_t ReadExifParam(const char* path, ExifParam* record);

#ifdef __cplusplus
}
#endif
