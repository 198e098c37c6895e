/* A minimal libhxlink.so: one device that answers nothing. It shows that the
 * command layer finds the library by file name and binds all fourteen names. */
#include <stdint.h>
#include <string.h>

/* Every function ignores its inputs or gives a fixed answer, just enough for the layer to start,
   query and find one device, after which opening fails for want of a session. Default visibility
   keeps the names exported, and so findable at run time, even when the build hides symbols. */
#define STUB __attribute__((visibility("default")))

typedef struct { uint32_t word; uint32_t version; uint16_t text[128]; } HXL_QueryRecord;

STUB int32_t HXL_Init(uint32_t flags) { (void)flags; return 0; }
STUB void HXL_Exit(void) {}
STUB int32_t HXL_Query(HXL_QueryRecord* record)
{
    /* Clearing the record first also terminates the one-character text. */
    memset(record, 0, sizeof *record);
    record->word = 0x5354;
    record->version = 3;
    record->text[0] = 's';
    return 0;
}
STUB int32_t HXL_EnumDevice(const uint32_t* filter, uint32_t bytes, uint32_t* handles, uint32_t capacity,
                            uint32_t timeoutMs)
{
    (void)filter; (void)bytes; (void)timeoutMs;
    /* A capacity of 0 leaves no room to write, yet one device is still reported. */
    if (capacity > 0)
        handles[0] = 77;
    return 1;
}
STUB int32_t HXL_GetDeviceInfo(uint32_t device, void* record, uint32_t timeoutMs)
{
    (void)device; (void)timeoutMs;
    /* Needs a caller's buffer of at least 4096 bytes. */
    memset(record, 0, 4096);
    return 0;
}
STUB int32_t HXL_Ping(uint32_t session, uint32_t value) { (void)session; (void)value; return 1; }
STUB int32_t HXL_ResetDevice(uint32_t device, uint32_t zero, uint32_t value)
{
    (void)device; (void)zero; (void)value;
    return 0;
}
/* Session 0 means none was opened, which the layer turns into TASCSI_ERROR_NO_SESSION. */
STUB uint32_t HXL_OpenSession(uint32_t device, uint32_t* word, uint32_t timeoutMs)
{
    (void)device; (void)word; (void)timeoutMs;
    return 0;
}
STUB void HXL_CloseSession(uint32_t session) { (void)session; }
STUB int32_t HXL_WriteCmd(uint32_t s, const uint8_t* b, uint32_t n, uint32_t t) { (void)s; (void)b; (void)n; (void)t; return -1; }
STUB int32_t HXL_ReadCmd(uint32_t s, uint8_t* b, uint32_t n, uint32_t t) { (void)s; (void)b; (void)n; (void)t; return -1; }
STUB int32_t HXL_WriteData(uint32_t s, const uint8_t* b, uint32_t n, uint32_t t) { (void)s; (void)b; (void)n; (void)t; return -1; }
STUB int32_t HXL_ReadData(uint32_t s, uint8_t* b, uint32_t n, uint32_t t) { (void)s; (void)b; (void)n; (void)t; return -1; }
STUB int32_t HXL_GetLastError(uint32_t session) { (void)session; return 2; }
