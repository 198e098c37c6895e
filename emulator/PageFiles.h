#pragma once
// A printed page as files: the picture as a 24-bit BMP and its settings as JSON.
#include "ModePage.h"
#include "PrinterData.h"

#include <filesystem>

namespace mv820emu {

struct Media {
    uint16_t code = 1220;
    uint8_t mode = 0;
};

[[nodiscard]] bool writeBmp(const std::filesystem::path& path, const Picture& picture);
[[nodiscard]] std::string describePage(const ModePage& page, const Media& media,
                                       const std::string& pictureName);

// Saves page-NNNN.bmp and page-NNNN.json under the first number not yet taken
// in folder. Returns the picture's path, or an empty path when writing failed.
[[nodiscard]] std::filesystem::path savePage(const std::filesystem::path& folder,
                                             const ModePage& page, const Media& media,
                                             const Picture& picture);

}  // namespace mv820emu
