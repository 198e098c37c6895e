#include "SampleFiles.h"

#include "ExifFixtures.h"
#include "ReadExifParam.h"

#include <gtest/gtest.h>

#include <cstring>

// The bench and the fuzzer's seeds rely on every sample reading to a full record.
TEST(SampleFiles, EachReadsToARecord)
{
    const ExifParam conditions = fixture::CaptureConditionsRecord();
    for (const auto& sample : fixture::SampleFiles()) {
        ExifParam record{};
        EXPECT_EQ(exif::ReadExifParam(sample.bytes.data(), sample.bytes.size(), &record),
                  exif::param_status::ok) << sample.name;
        if (sample.name != "odd-types.jpg") {
            EXPECT_EQ(std::memcmp(&record, &conditions, sizeof record), 0) << sample.name;
        }
    }
}
