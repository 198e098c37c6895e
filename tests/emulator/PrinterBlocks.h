#pragma once
// Builds what a host sends to the printer, for the emulator's tests.
#include "ModePage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace emulator_test {

using mv820emu::Bytes;

inline Bytes commandBlock(uint8_t commandClass, uint8_t code, const Bytes& parameters = {})
{
    Bytes block(7, 0);
    block[0] = 0x01;
    mv820emu::writeBig32(block, 1, static_cast<uint32_t>(parameters.size()));
    block[5] = commandClass;
    block[6] = code;
    block.insert(block.end(), parameters.begin(), parameters.end());
    block.push_back(mv820emu::checkByte(block));
    return block;
}

inline const Bytes kTestUnitReady = commandBlock(0x02, 0x00);
inline const Bytes kInitialDevice = commandBlock(0x02, 0x01);
inline const Bytes kPrint = commandBlock(0x02, 0x0B);
inline const Bytes kInquiry = commandBlock(0x03, 0x12);
inline const Bytes kModeSense = commandBlock(0x03, 0x1A);
inline const Bytes kPrintCancel = commandBlock(0x03, 0x1B);

inline Bytes writeBlock(uint32_t number, size_t dataBytes)
{
    Bytes block = {0x01, 0, 0, 0, 0, 0x02, 0x0A, 0, 0, 0, 0};
    mv820emu::writeBig32(block, 1, static_cast<uint32_t>(dataBytes + 4));
    mv820emu::writeBig32(block, 7, number);
    return block;
}

inline Bytes controlBlock(size_t dataBytes)
{
    Bytes block = {0x01, 0, 0, 0, 0, 0x10, 0xED};
    mv820emu::writeBig32(block, 1, static_cast<uint32_t>(dataBytes));
    return block;
}

// The data followed by the check byte over the block as sent and the data.
inline Bytes dataPhase(const Bytes& block, Bytes data)
{
    data.push_back(mv820emu::checkByte(data, mv820emu::sum(block)));
    return data;
}

struct PageFields {
    uint16_t width = 4;
    uint16_t height = 2;
    uint8_t copies = 1;
    uint8_t flags = 0x80;
    std::array<uint8_t, 5> steps{};  // bytes 20 to 24
    uint16_t flash = 0;
};

// A MODE SELECT block with a 76-byte page for the fields.
inline Bytes modeSelectBlock(const PageFields& f)
{
    Bytes page(76, 0);
    page[0] = 12;
    page[1] = f.copies;
    page[2] = 0x01;
    mv820emu::writeBig16(page, 5, f.width);
    mv820emu::writeBig16(page, 7, f.height);
    page[9] = f.flags;
    page[10] = 0x04;
    mv820emu::writeBig32(page, 11, static_cast<uint32_t>(mv820emu::printerDataSize(f.width, f.height)));
    std::copy(f.steps.begin(), f.steps.end(), page.begin() + 20);
    page[37] = 0x01;
    mv820emu::writeBig16(page, 50, f.flash);
    return commandBlock(0x03, 0x15, page);
}

struct Rgb {
    uint8_t r, g, b;
};

// The printer data of a picture: JFIF YCbCr, Cr Y Cb Y per pixel pair with the
// chroma of the even pixel, Cr Y Cb for a last odd one.
inline Bytes encodePicture(const std::vector<Rgb>& pixels, uint32_t width, uint32_t height)
{
    const auto ycc = [](Rgb p) {
        const int y = (19595 * p.r + 38470 * p.g + 7471 * p.b + 32768) >> 16;
        const int cb = ((p.b - y) * 36982 + 8421376) >> 16;
        const int cr = ((p.r - y) * 46740 + 8421376) >> 16;
        const auto clamp = [](int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); };
        return std::array<uint8_t, 3>{clamp(y), clamp(cb), clamp(cr)};
    };
    Bytes data;
    for (uint32_t row = 0; row < height; ++row) {
        for (uint32_t x = 0; x < width; x += 2) {
            const auto even = ycc(pixels[row * width + x]);
            data.push_back(even[2]);
            data.push_back(even[0]);
            data.push_back(even[1]);
            if (x + 1 < width)
                data.push_back(ycc(pixels[row * width + x + 1])[0]);
        }
    }
    return data;
}

}  // namespace emulator_test
