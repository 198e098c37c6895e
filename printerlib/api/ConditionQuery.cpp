/*
 * Turns the sense bytes of a printer reply into a recorded error and a condition byte.
 * QueryCondition sends the command, RecordSenseFailure builds a detailed code from SenseStatus,
 * and BusyCondition then reads the state back from the entry's last error, so recording has to
 * come first.
 */
#include "ConditionQuery.h"

#include "ErrorCodes.h"
#include "PrinterCommands.h"
#include "PrinterEntry.h"
#include "RecordError.h"

namespace mv820 {

// Key 0x80 with sub-code 0x30 gives 0x18030; a sub-code of 0x35 or 0x50 is unknown and gives
// 0xFFFF.
uint32_t SenseStatus(uint8_t key, uint8_t subCode)
{
    switch (key) {
    case 0x00:
        return subCode == 0 ? 0 : 0xFFFF;
    case 0x80:
        return subCode <= 0x40 && subCode % 0x10 == 0 ? 0x18000 + subCode : 0xFFFF;
    case 0x90:
        return 0x19000;
    case 0xA0:
        return 0x1A000;
    case 0xB0:
        switch (subCode) {
        case 0x10: case 0x20: case 0x30: case 0x40: case 0x50:
        case 0x52: case 0x60: case 0x70: case 0x80:
            return 0xB000 + subCode;
        default:
            return 0xFFFF;
        }
    default:
        return 0xFFFF;
    }
}

uint8_t BusyCondition(uint32_t state)
{
    switch (state) {
    case 0x18000: return 0x80;
    case 0x18010: return 0x81;
    case 0x18020: return 0x82;
    case 0x18030: return 0x83;
    case 0x18040: return 0x84;
    case 0x19000: return 0x90;
    case 0x1A000: return 0xA0;
    default: return 0;
    }
}

// The class is put above the 24-bit status: a condition of 0x18030 becomes 0x01018030. Sense bytes
// count only for the two sense results.
uint32_t RecordSenseFailure(PrinterEntry& entry, uint32_t result, const CommandRecord& record)
{
    const uint32_t status = SenseStatus(record.reply[8], record.reply[9]);
    switch (result) {
    case TASCSI_ERROR_SENSE_CONDITION:
        return RecordError(&entry, ErrorSource::Library, code::ConditionClass | status);
    case TASCSI_ERROR_SENSE_ERROR:
        return RecordError(&entry, ErrorSource::Library, code::ErrorClass | status);
    default:
        return RecordError(&entry, ErrorSource::CommandLayer, result);
    }
}

uint32_t QueryCondition(PrinterEntry& entry, PrinterStatus* status)
{
    CommandRecord record = NewCommandRecord();
    const uint32_t result = TASCSI_TestUnitReadyCmd(entry.device, &record);
    const uint32_t returned = result == 0 ? 0 : RecordSenseFailure(entry, result, record);
    if (status) {
        status->zero = 0;
        status->detail = record.reply[11];
        status->detail2 = record.reply[10];
        status->condition = 0;
        if (result != 0) {
            // The mask drops the class, so 0x01018030 is looked up as 0x18030 and gives 0x83.
            status->condition = BusyCondition(entry.lastError & 0xFFFFFF);
            // Without a busy state the detail bytes are cleared, so a caller never sees details
            // beside condition 0 after a failure.
            if (status->condition == 0)
                status->detail = status->detail2 = 0;
        }
    }
    return returned;
}

} // namespace mv820
