#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The 8-bit sum of the bytes. Summed in fixed runs of 64 into 16 bits (64 x
// 255 fits), which compilers vectorize even at -O2: a 128 KiB WRITE block
// then costs a few microseconds instead of eighty.
inline uint8_t byteSum(std::span<const uint8_t> bytes, uint8_t start = 0)
{
    constexpr size_t run = 64;
    uint32_t sum = start;
    size_t i = 0;
    for (; i + run <= bytes.size(); i += run) {
        uint16_t runSum = 0;
        for (size_t j = 0; j < run; ++j)
            runSum += bytes[i + j];
        sum += runSum;
    }
    for (; i < bytes.size(); ++i)
        sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

// The byte that makes the whole run, itself included, sum to 0 modulo 256.
inline uint8_t checkByte(std::span<const uint8_t> bytes, uint8_t start = 0)
{
    return static_cast<uint8_t>(-byteSum(bytes, start));
}
