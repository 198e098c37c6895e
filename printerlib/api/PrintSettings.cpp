// The print settings of an open printer and their exchange with the printer.

#include "ConditionQuery.h"
#include "ModePage.h"
#include "PaperTable.h"
#include "PrinterCommands.h"
#include "PrinterPrologue.h"
#include "ReadExifParam.h"

#include <algorithm>

using namespace mv820;

namespace {

// Compared with the 16-bit media code in the MODE SENSE reply.
constexpr uint16_t MediaCode4x6 = 1086;
constexpr uint16_t MediaCode5x7 = 1220;

bool isCopies(uint32_t copies)
{
    // Judges the low 16 bits, the same part TA_SetCopies stores, so the checked and the stored
    // count cannot differ.
    const uint16_t value = uint16_t(copies);
    return value >= 1 && value <= 99;
}

// `steps` must point to seven values; one outside -3 to 3 refuses them all.
bool areColorSteps(const int32_t* steps)
{
    return std::all_of(steps, steps + 7, [](int32_t step) { return step >= -3 && step <= 3; });
}

// Leaves `division` as it was, which is why TA_InitPrintSetting clears it separately.
void setPaper(PrintSetting& setting, uint8_t paperMode, uint8_t sizeCode, uint8_t margin,
              int32_t width, int32_t height)
{
    setting.paperMode = paperMode;
    setting.sizeCode = sizeCode;
    setting.margin = margin;
    setting.width = width;
    setting.height = height;
}

// The paper of the loaded media, from the MODE SENSE reply; false for media
// the library does not know.
bool setPaperOfMedia(PrintSetting& setting, uint16_t mediaCode, uint8_t mediaMode)
{
    // The sizes repeat the PaperTable rows for these codes with division 0. Change both together,
    // or SettingsMatchPaper refuses what is set here. The 5x7 code needs the media mode too, as
    // modes 0 and 3 lead to different papers.
    if (mediaCode == MediaCode4x6 && mediaMode == 0)
        setPaper(setting, 0, 5, 0, 1586, 1134);
    else if (mediaCode == MediaCode5x7 && mediaMode == 0)
        setPaper(setting, 0, 12, 0, 1842, 1268);
    else if (mediaCode == MediaCode5x7 && mediaMode == 3)
        setPaper(setting, 2, 2, 1, 1648, 1062);
    else
        return false;
    return true;
}

} // namespace

extern "C" MV820_EXPORT uint32_t TA_InitPrintSetting(uint32_t printer)
{
    // Resets copies, paper, image size and the auto setup mode; colour steps, x, y and the auto
    // setup record keep their values.
    return WithOpenPrinter(printer, [](PrinterEntry& entry) {
        entry.settings.copies = 1;
        entry.settings.division = 0;
        setPaper(entry.settings, 0, 5, 0, 1586, 1134);
        entry.autoSetupMode = 1;
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_ReceivePrintSetting(uint32_t printer)
{
    return WithOpenPrinter(printer, [](PrinterEntry& entry) {
        CommandRecord record = NewCommandRecord();
        // A failed command returns here, before any reply byte is read.
        if (uint32_t result = TASCSI_ModeSenseCmd(entry.device, &record))
            return FailCommand(&entry, result);
        // High byte first: 0x04, 0x3E gives 0x043E = 1086, the 4x6 code. The media mode is bits 5
        // and 6 of byte 17, so 0x60 gives 3.
        const auto mediaCode = uint16_t(record.reply[15] << 8 | record.reply[16]);
        const auto mediaMode = uint8_t((record.reply[17] >> 5) & 3);
        // Code 0 gets its own error, apart from media that is present but not known. Either way
        // the settings stay as they were.
        if (mediaCode == 0)
            return Fail(&entry, code::MediaMissing);
        if (!setPaperOfMedia(entry.settings, mediaCode, mediaMode))
            return Fail(&entry, code::MediaUnknown);
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_GetPrintSettingAll(uint32_t printer, PrintSetting* setting)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        if (!setting)
            return Fail(&entry, code::BadArgument);
        *setting = entry.settings;
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_SetPrintSettingAll(uint32_t printer, PrintSetting setting)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        // Only copies and colour steps are checked here. Paper code and image size are stored as
        // given and compared in TA_SendPrintSetting.
        if (!isCopies(setting.copies) || !areColorSteps(setting.colorSteps))
            return Fail(&entry, code::BadArgument);
        entry.settings = setting;
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_SetPaperInfo(uint32_t printer, uint32_t paperCode)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        // The lowest byte is the paper mode, the highest the margin: 0x01020C00 gives mode 0, size
        // 12, division 2, margin 1.
        const auto paperMode = uint8_t(paperCode);
        const auto sizeCode = uint8_t(paperCode >> 8);
        const auto division = uint8_t(paperCode >> 16);
        const auto margin = uint8_t(paperCode >> 24);
        if (!FindPaper(paperMode, sizeCode, division, margin))
            return Fail(&entry, code::BadArgument);
        // The row's width and height are not copied. The caller sets them with TA_SetImageInfo,
        // before or after this call, since the two are compared only on sending.
        entry.settings.paperMode = paperMode;
        entry.settings.sizeCode = sizeCode;
        entry.settings.division = division;
        entry.settings.margin = margin;
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_SetImageInfo(uint32_t printer, int32_t width, int32_t height,
                                                 int32_t x, int32_t y)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        // Stored unchecked: a width or height that does not fit the paper is refused later by
        // TA_SendPrintSetting. x and y take no part in that comparison.
        entry.settings.width = width;
        entry.settings.height = height;
        entry.settings.x = x;
        entry.settings.y = y;
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_SetColorInfo(uint32_t printer, int32_t s1, int32_t s2,
                                                 int32_t s3, int32_t s4, int32_t s5, int32_t s6,
                                                 int32_t s7)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        // Gathered into an array so that all seven pass the check before the first is stored; a
        // refused call leaves the old steps whole.
        const int32_t steps[7] = {s1, s2, s3, s4, s5, s6, s7};
        if (!areColorSteps(steps))
            return Fail(&entry, code::BadArgument);
        std::copy(steps, steps + 7, entry.settings.colorSteps);
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_SetCopies(uint32_t printer, uint32_t copies)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        if (!isCopies(copies))
            return Fail(&entry, code::BadArgument);
        entry.settings.copies = uint16_t(copies);
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_SetAutoSetupParam(uint32_t printer, uint32_t mode,
                                                      const ExifParam* record)
{
    return WithOpenPrinter(printer, [&](PrinterEntry& entry) {
        const auto autoSetupMode = uint8_t(mode);
        if (autoSetupMode > 1)
            return Fail(&entry, code::BadArgument);
        // Mode and record are replaced together: a null record puts the defaults in place of one
        // set earlier.
        entry.autoSetupMode = autoSetupMode;
        // Every field is taken as handed over, except the two reserved bytes.
        entry.autoSetup = record ? *record : exif::DefaultExifParam();
        entry.autoSetup.reserved = 0;
        return 0u;
    });
}

extern "C" MV820_EXPORT uint32_t TA_SendPrintSetting(uint32_t printer)
{
    return WithOpenPrinter(printer, [](PrinterEntry& entry) {
        // Checked first, so settings that match no paper are refused without a command to the
        // printer.
        if (!SettingsMatchPaper(entry.settings))
            return Fail(&entry, code::NoSuchPaper);
        // The page must outlive the MODE SELECT call, because the command record only points at
        // its bytes.
        const ModePage page = BuildModePage(entry.settings, entry.autoSetupMode, entry.autoSetup);
        // The query's code goes back as it is, without passing through Fail or FailCommand.
        if (uint32_t notReady = QueryCondition(entry, nullptr))
            return notReady;
        CommandRecord record = NewCommandRecord();
        record.data = page.data();
        record.dataLength = uint32_t(page.size());
        const uint32_t result = TASCSI_ModeSelectCmd(entry.device, &record);
        // The record goes along with the result because the printer's reason for refusing is in
        // its sense bytes.
        return result == 0 ? 0 : RecordSenseFailure(entry, result, record);
    });
}
