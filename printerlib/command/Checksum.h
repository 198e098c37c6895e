#pragma once

#include <cstdint>
#include <numeric>
#include <span>

// The 8-bit sum of the bytes.
inline uint8_t byteSum(std::span<const uint8_t> bytes, uint8_t start = 0)
{
    return std::accumulate(bytes.begin(), bytes.end(), start,
                           [](uint8_t sum, uint8_t byte) { return static_cast<uint8_t>(sum + byte); });
}

// The byte that makes the whole run, itself included, sum to 0 modulo 256.
inline uint8_t checkByte(std::span<const uint8_t> bytes, uint8_t start = 0)
{
    return static_cast<uint8_t>(-byteSum(bytes, start));
}
