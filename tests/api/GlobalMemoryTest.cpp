/*
 * Checks allocation, size, lock counting and release of global memory blocks. GlobalFree answers
 * null on success and hands the handle back on failure, while GlobalUnlock answers 1 as long as
 * another lock remains and 0 otherwise. That 0 also comes back for a handle that is not valid, so
 * it proves little without the other results.
 */
#include "MV820API.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace {

TEST(GlobalMemory, BlocksAreZeroedAndKnowTheirSize)
{
    HGLOBAL block = GlobalAlloc(0, 100);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalSize(block), 100u);
    auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(std::all_of(bytes, bytes + 100, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(GlobalUnlock(block), 0);
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalAlloc(0, 0), nullptr);
}

TEST(GlobalMemory, UnknownAndFreedHandlesFailWithoutHarm)
{
    HGLOBAL block = GlobalAlloc(0, 8);
    ASSERT_EQ(GlobalFree(block), nullptr);
    auto* madeUp = reinterpret_cast<HGLOBAL>(uintptr_t(0xDEADBEEF));
    for (HGLOBAL handle : {block, madeUp, HGLOBAL(nullptr)}) {
        EXPECT_EQ(GlobalLock(handle), nullptr);
        EXPECT_EQ(GlobalSize(handle), 0u);
        EXPECT_EQ(GlobalUnlock(handle), 0);
        EXPECT_EQ(GlobalFree(handle), handle);
    }
}

TEST(GlobalMemory, FreeingALockedBlockKeepsItsMemoryUntilTheLastUnlock)
{
    HGLOBAL block = GlobalAlloc(0, 16);
    auto* first = static_cast<uint8_t*>(GlobalLock(block));
    EXPECT_EQ(GlobalLock(block), first);
    // The free succeeds with two locks still out: new locks fail from here, and the unlocks answer
    // 1, then 0.
    ASSERT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    first[15] = 1; // still owned by the two locks
    EXPECT_EQ(GlobalUnlock(block), 1);
    EXPECT_EQ(GlobalUnlock(block), 0);
    EXPECT_EQ(GlobalUnlock(block), 0);
}

} // namespace
