#include "PictureDecoding.h"

#include "CmykJpeg.h"
#include "JpegHeader.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

namespace {

bool IsJpeg(std::span<const uint8_t> file)
{
    return file.size() >= 3 && file[0] == 0xFF && file[1] == 0xD8 && file[2] == 0xFF;
}

// Whether an end-of-image follows the last start-of-scan. Inside scan data
// 0xFF is followed only by 0x00 or a restart marker, and an Exif thumbnail's
// markers come before the picture's own scans, so this finds the real end.
bool JpegEnds(std::span<const uint8_t> file)
{
    for (size_t i = file.size(); i-- > 1;) {
        if (file[i - 1] != 0xFF)
            continue;
        if (file[i] == 0xD9)
            return true;
        if (file[i] == 0xDA)
            return false;
    }
    return false;
}

// A PNG's size from its header chunk, which comes first; empty for anything else.
cv::Size PngSize(std::span<const uint8_t> file)
{
    static constexpr uint8_t Signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    if (file.size() < 24 || !std::equal(std::begin(Signature), std::end(Signature), file.begin()))
        return {};
    const auto side = [&](size_t at) {
        const uint32_t value = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 | file[at + 3];
        return int(std::min<uint32_t>(value, INT32_MAX));
    };
    return {side(16), side(20)};
}

bool TooLarge(cv::Size photo)
{
    return int64_t(photo.width) * photo.height > MaxPicturePixels ||
           std::max(photo.width, photo.height) > MaxPictureSide;
}

// libjpeg's reduced DCT decode (a half, a quarter, an eighth) where the
// reduced photo still covers `page` either way up, so the print loses no
// sharpness; 1 for a photo too small or no page asked.
int Reduction(cv::Size photo, cv::Size page)
{
    if (page.empty() || photo.empty())
        return 1;
    const int needLong = std::max(page.width, page.height), needShort = std::min(page.width, page.height);
    for (const int reduction : {8, 4, 2}) {
        const int cols = (photo.width + reduction - 1) / reduction, rows = (photo.height + reduction - 1) / reduction;
        if (std::max(cols, rows) >= needLong && std::min(cols, rows) >= needShort)
            return reduction;
    }
    return 1;
}

std::string TooLargeWords()
{
    return "too large to print (at most " + std::to_string(MaxPicturePixels / 1'000'000) + " megapixels).";
}

int ColourFlags(int reduction)
{
    switch (reduction) {
    case 8:
        return cv::IMREAD_REDUCED_COLOR_8;
    case 4:
        return cv::IMREAD_REDUCED_COLOR_4;
    case 2:
        return cv::IMREAD_REDUCED_COLOR_2;
    default:
        return cv::IMREAD_COLOR;
    }
}

} // namespace

DecodedPicture DecodePicture(std::span<const uint8_t> file, cv::Size page)
{
    if (IsJpeg(file) && !JpegEnds(file))
        return {{}, "The photo is cut short (its JPEG data ends early)."};
    const JpegHeader header = IsJpeg(file) ? ReadJpegHeader(file) : JpegHeader{};
    // OpenCV's own limits are read as it loads, far above ours, and would be
    // checked against a reduced size only.
    if (TooLarge(IsJpeg(file) ? header.size : PngSize(file)))
        return {{}, "The photo is " + TooLargeWords()};
    const int reduction = Reduction(header.size, page);
    if (IsJpeg(file))
        if (cv::Mat rgb = CmykJpegAsRgb(file, MaxPicturePixels, reduction); !rgb.empty())
            return {rgb, {}, header.orientation};
    cv::Mat bgr;
    try {
        const cv::Mat buffer(1, int(std::min<size_t>(file.size(), INT32_MAX)), CV_8U,
                             const_cast<uint8_t*>(file.data()));
        // A JPEG's turn is left to the page, which is smaller than the photo.
        bgr = cv::imdecode(buffer, IsJpeg(file) ? ColourFlags(reduction) | cv::IMREAD_IGNORE_ORIENTATION
                                                : cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        bgr.release();
    }
    if (bgr.empty())
        return {{}, "The photo is damaged or " + TooLargeWords()};
    cv::cvtColor(bgr, bgr, cv::COLOR_BGR2RGB);
    return {bgr, {}, header.orientation};
}
