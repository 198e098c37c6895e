#pragma once
// Sending a page to an emulator through the exported command layer: its
// settings, then its data in numbered WRITE blocks of 35 rows. Shared by the
// end-to-end tests and the bench.
#include "PrinterBlocks.h"
#include "TASCSI.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace page_transfer {

constexpr uint32_t rowsPerBlock = 35;

// MODE SELECT with the settings page of a width x height picture.
inline uint32_t sendSettings(uint32_t device, uint16_t width, uint16_t height)
{
    emulator_test::PageFields fields;
    fields.width = width;
    fields.height = height;
    const std::vector<uint8_t> block = emulator_test::modeSelectBlock(fields);
    const std::vector<uint8_t> page(block.begin() + 7, block.end() - 1);
    CommandRecord record{};
    record.timeoutMs = 1000;
    record.data = page.data();
    record.dataLength = static_cast<uint32_t>(page.size());
    return TASCSI_ModeSelectCmd(device, &record);
}

// The picture's data in WRITE blocks numbered from 1.
inline uint32_t sendBlocks(uint32_t device, const std::vector<uint8_t>& data, size_t rowBytes)
{
    const size_t blockBytes = rowBytes * rowsPerBlock;
    CommandRecord record{};
    record.timeoutMs = 10000;
    uint32_t number = 1;
    for (size_t offset = 0; offset < data.size(); offset += blockBytes, ++number) {
        record.data = data.data() + offset;
        record.dataLength = static_cast<uint32_t>(std::min(blockBytes, data.size() - offset));
        if (uint32_t code = TASCSI_WriteCmd(device, &record, number))
            return code;
    }
    return TASCSI_SUCCESS;
}

} // namespace page_transfer
