/*
 * Checks TA_GetExifParam against exif::ReadExifParam on sample photographs, then its failures. No
 * test calls TA_Init or opens a printer, so errors are read with handle 0.
 */
#include "MV820API.h"
#include "ReadExifParam.h"
#include "SampleFiles.h"
#include "TempFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Compares raw bytes, so every field counts, and any padding too.
bool same(const ExifParam& a, const ExifParam& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(GetExifParam, ReadsPhotographsWithoutTheLibraryStarted)
{
    for (const fixture::SampleFile& sample : fixture::SampleFiles()) {
        const TempFile file(sample.bytes);
        ExifParam expected{};
        ASSERT_EQ(exif::ReadExifParam(sample.bytes.data(), sample.bytes.size(), &expected), 0u);
        ExifParam record{};
        EXPECT_EQ(TA_GetExifParam(file.Path(), &record), 0u) << sample.name;
        EXPECT_TRUE(same(record, expected)) << sample.name;
    }
}

TEST(GetExifParam, FailuresBecomeDetailedCodes)
{
    ExifParam record{};
    // A mark that would be lost if the call wrote to the record when the file cannot be opened.
    record.flash = 7;
    const ExifParam untouched = record;
    EXPECT_EQ(TA_GetExifParam("/nonexistent/photo.jpg", &record), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010601u);
    EXPECT_TRUE(same(record, untouched));

    // A file that opens but is no photograph resets the record to the defaults. The return code is
    // the same as for a missing file; only the detailed code tells them apart.
    const TempFile text(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'h', 'o', 't', 'o'});
    EXPECT_EQ(TA_GetExifParam(text.Path(), &record), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010602u);
    EXPECT_TRUE(same(record, exif::DefaultExifParam()));

    // A path of 261 characters gets the same detailed code as a null argument, not that of a
    // missing file.
    const std::string tooLong(261, 'a');
    EXPECT_EQ(TA_GetExifParam(tooLong.c_str(), &record), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010302u);
    EXPECT_EQ(TA_GetExifParam(nullptr, &record), 0x24012900u);
    EXPECT_EQ(TA_GetExifParam(text.Path(), nullptr), 0x24012900u);
    EXPECT_EQ(TA_GetLastError(0), 0x04010302u);
}

} // namespace
