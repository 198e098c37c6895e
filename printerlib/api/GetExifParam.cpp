// The Exif capture conditions of a photograph, for TA_SetAutoSetupParam.

#include "PrinterPrologue.h"
#include "ReadExifParam.h"

#include <cstring>

using namespace mv820;

namespace {

// Longest path accepted, in bytes without the terminator.
constexpr size_t MaxPathLength = 260;

// Any status not named here counts as unusable Exif data.
uint32_t detailedCodeOf(uint32_t status)
{
    switch (status) {
    case exif::param_status::ok:
        return 0;
    case exif::param_status::cannotOpen:
        return code::ExifCannotOpen;
    case exif::param_status::outOfMemory:
        return code::OutOfMemory;
    default:
        return code::ExifUnusable;
    }
}

} // namespace

extern "C" MV820_EXPORT uint32_t TA_GetExifParam(const char* path, ExifParam* record)
{
    // The scan stops after 261 bytes, enough to tell a path of 260, which passes, from a longer
    // one.
    if (!path || !record || strnlen(path, MaxPathLength + 1) > MaxPathLength)
        return Fail(nullptr, code::BadArgument);
    return Fail(nullptr, detailedCodeOf(exif::ReadExifParam(path, record)));
}

// Returns the reader's own status instead of a library code, records no error through Fail and
// sets no path limit.
extern "C" MV820_EXPORT uint32_t ReadExifParam(const char* path, ExifParam* record)
{
    if (!path || !record)
        return exif::param_status::cannotOpen;
    return exif::ReadExifParam(path, record);
}
