/*
 * Compares sum() with plain byte-by-byte addition modulo 256, at lengths on both sides of 8 and
 * 1024, and checks that checkByte() brings the total to 0.
 */
#include "Protocol.h"

#include <gtest/gtest.h>

#include <random>

using mv820emu::Bytes;

namespace {

TEST(ProtocolTest, SumAgreesWithAdditionByteByByte)
{
    std::mt19937 random(820);
    for (const size_t length : {0, 1, 7, 8, 9, 1023, 1024, 1025, 2049, 131073}) {
        Bytes bytes(length);
        for (uint8_t& byte : bytes)
            byte = static_cast<uint8_t>(random());
        uint8_t expected = 0;
        for (const uint8_t byte : bytes)
            expected = static_cast<uint8_t>(expected + byte);
        EXPECT_EQ(mv820emu::sum(bytes), expected) << length << " bytes";
        EXPECT_EQ(static_cast<uint8_t>(expected + mv820emu::checkByte(bytes)), 0) << length;
    }
    // 131072 is a multiple of 256, so the total is 0.
    EXPECT_EQ(mv820emu::sum(Bytes(131072, 0xFF)), 0) << "lanes full to the brim";
}

}  // namespace
