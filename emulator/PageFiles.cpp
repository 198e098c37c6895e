/*
 * Writes a printed page to disk as a BMP picture with a JSON description beside it. savePage()
 * picks a free number, writes the text from describePage(), then has writeBmp() store the picture
 * under a temporary name and renames it. Failures come back as false or an empty path, and the
 * filesystem calls take an error code instead of throwing. The folder itself is the only record of
 * which numbers are in use.
 */
#include "PageFiles.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace mv820emu {

namespace {

// Writes the lowest byte first whatever the byte order of the host: 54 in 4 bytes becomes 36 00 00
// 00 in hex.
void putLittle(Bytes& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

Bytes bmpHeaders(const Picture& picture, uint32_t rowBytes)
{
    // The pixels start right after the 14-byte file header and the 40-byte info header; 24-bit
    // BMPs need no palette between them.
    constexpr uint32_t kHeaderBytes = 14 + 40;
    constexpr uint32_t kPixelsPerMetre = 12205;  // 310 dots per inch
    const uint32_t imageBytes = rowBytes * picture.height;
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    putLittle(out, kHeaderBytes + imageBytes, 4);
    putLittle(out, 0, 4);
    putLittle(out, kHeaderBytes, 4);
    putLittle(out, 40, 4);
    putLittle(out, picture.width, 4);
    putLittle(out, picture.height, 4);  // positive: bottom row first
    putLittle(out, 1, 2);
    putLittle(out, 24, 2);
    putLittle(out, 0, 4);
    putLittle(out, imageBytes, 4);
    putLittle(out, kPixelsPerMetre, 4);
    putLittle(out, kPixelsPerMetre, 4);
    putLittle(out, 0, 4);
    putLittle(out, 0, 4);
    return out;
}

std::string pageName(unsigned number)
{
    // Four digits are a minimum: 7 gives page-0007, 10000 gives page-10000.
    char name[32];
    std::snprintf(name, sizeof name, "page-%04u", number);
    return name;
}

}  // namespace

bool writeBmp(const std::filesystem::path& path, const Picture& picture)
{
    // BMP rows are padded to a multiple of 4 bytes: width 5 needs 15 bytes and gets 16, width 4
    // needs 12 and stays at 12.
    const uint32_t rowBytes = (3 * picture.width + 3) / 4 * 4;
    std::ofstream file(path, std::ios::binary);
    const Bytes headers = bmpHeaders(picture, rowBytes);
    file.write(reinterpret_cast<const char*>(headers.data()), static_cast<std::streamsize>(headers.size()));
    // The padding at the end stays zero, as the loop below overwrites just the first 3 * width
    // bytes.
    Bytes row(rowBytes, 0);
    // Rows go out from the bottom up, to match the positive height in the header. Testing before
    // the decrement lets the unsigned counter stop after row 0.
    for (uint32_t y = picture.height; y-- > 0;) {
        const uint8_t* rgb = picture.rgb.data() + size_t{3} * picture.width * y;
        for (uint32_t x = 0; x < picture.width; ++x) {
            // BMP stores blue, green, red, so the outer two bytes swap places.
            row[3 * x] = rgb[3 * x + 2];
            row[3 * x + 1] = rgb[3 * x + 1];
            row[3 * x + 2] = rgb[3 * x];
        }
        file.write(reinterpret_cast<const char*>(row.data()), rowBytes);
    }
    // Closing flushes what is still buffered, so a full disk shows in the state tested next.
    file.close();
    return static_cast<bool>(file);
}

std::string describePage(const ModePage& page, const Media& media, const std::string& pictureName)
{
    // The int{} conversions below matter: a uint8_t sent to a stream comes out as a character, not
    // as a number.
    const AutoSetup& a = page.autoSetup;
    std::ostringstream json;
    json << "{\n"
         << "  \"picture\": \"" << pictureName << "\",\n"
         << "  \"media\": {\"code\": " << media.code << ", \"mode\": " << int{media.mode} << "},\n"
         << "  \"settings\": {\n"
         << "    \"sizeCode\": " << int{page.sizeCode} << ",\n"
         << "    \"paperMode\": " << int{page.paperMode()} << ",\n"
         << "    \"divisionCode\": " << int{page.divisionCode} << ",\n"
         << "    \"margin\": " << (page.margin() ? 1 : 0) << ",\n"
         << "    \"width\": " << page.width << ",\n"
         << "    \"height\": " << page.height << ",\n"
         << "    \"flags\": " << int{page.flags} << ",\n"
         << "    \"imageDataSize\": " << page.imageDataSize << "\n"
         << "  },\n"
         << "  \"copies\": " << int{page.copies} << ",\n"
         << "  \"colourSteps\": [";
    for (size_t i = 0; i < page.colourSteps.size(); ++i)
        json << (i ? ", " : "") << page.colourSteps[i];
    json << "],\n"
         << "  \"autoSetupMode\": " << int{page.autoSetupMode()} << ",\n"
         << "  \"autoSetup\": {\n"
         << "    \"customRendered\": " << int{a.customRendered} << ",\n"
         << "    \"brightnessValue\": [" << a.brightnessNumerator << ", "
         << a.brightnessDenominator << "],\n"
         << "    \"lightSource\": " << a.lightSource << ",\n"
         << "    \"flash\": " << a.flash << ",\n"
         << "    \"exposureMode\": " << a.exposureMode << ",\n"
         << "    \"whiteBalance\": " << a.whiteBalance << ",\n"
         << "    \"digitalZoomRatio\": [" << a.digitalZoomNumerator << ", "
         << a.digitalZoomDenominator << "],\n"
         << "    \"sceneCaptureType\": " << a.sceneCaptureType << ",\n"
         << "    \"sharpness\": " << a.sharpness << ",\n"
         << "    \"focalLengthIn35mmFilm\": " << a.focalLengthIn35mmFilm << ",\n"
         << "    \"subjectDistanceRange\": " << a.subjectDistanceRange << ",\n"
         << "    \"contrast\": " << a.contrast << ",\n"
         << "    \"saturation\": " << a.saturation << "\n"
         << "  }\n"
         << "}\n";
    return json.str();
}

std::filesystem::path savePage(const std::filesystem::path& folder, const ModePage& page,
                               const Media& media, const Picture& picture)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    unsigned number = 1;
    // Just the BMP marks a number as taken. A JSON file left by a failed save is overwritten by
    // the next page that gets its number.
    while (std::filesystem::exists(folder / (pageName(number) + ".bmp"), error))
        ++number;
    const std::string name = pageName(number);
    // The sidecar first, the picture last under a temporary name: once the BMP
    // appears, the page is complete, whoever is watching the folder.
    std::ofstream json(folder / (name + ".json"));
    json << describePage(page, media, name + ".bmp");
    json.close();
    const std::filesystem::path bmp = folder / (name + ".bmp");
    const std::filesystem::path partial = folder / (name + ".bmp.part");
    // The JSON stream was closed above, so its state covers the final flush too; if it failed, no
    // picture is written.
    if (!json || !writeBmp(partial, picture))
        return {};
    std::filesystem::rename(partial, bmp, error);
    return error ? std::filesystem::path{} : bmp;
}

}  // namespace mv820emu
