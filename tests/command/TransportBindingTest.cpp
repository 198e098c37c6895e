// The real binding: libhxlink.so found through LD_LIBRARY_PATH, which names
// the folder of the stub library (see CMakeLists.txt).
#include "TASCSI.h"

#include <gtest/gtest.h>

TEST(TransportBinding, LoadsLibhxlinkByFileNameAndBindsEveryFunction)
{
    ASSERT_EQ(TASCSI_Init(), TASCSI_SUCCESS);
    QueryRecord query{};
    ASSERT_EQ(TASCSI_Query(&query), TASCSI_SUCCESS);
    EXPECT_EQ(query.word, 0x5354u);
    EXPECT_EQ(query.version, 3u);

    uint32_t count = 1;
    uint32_t device = 0;
    ASSERT_EQ(TASCSI_EnumPrinter(0, 0, 0, 0, 0, &count, &device), TASCSI_SUCCESS);
    EXPECT_EQ(device, 77u);
    EXPECT_EQ(TASCSI_OpenPrinter(device, 0), TASCSI_ERROR_NO_SESSION);
    EXPECT_EQ(TASCSI_Finish(), TASCSI_SUCCESS);
}
