#include "PictureDecoding.h"

#include "CmykJpeg.h"
#include "JpegHeader.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstdlib>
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

void BoundPictureDecoding()
{
    // OpenCV reads its limits once, at its first decode, and refuses a
    // header beyond them before it allocates anything.
    setenv("OPENCV_IO_MAX_IMAGE_PIXELS", std::to_string(MaxPicturePixels).c_str(), 1);
    setenv("OPENCV_IO_MAX_IMAGE_WIDTH", std::to_string(MaxPictureSide).c_str(), 1);
    setenv("OPENCV_IO_MAX_IMAGE_HEIGHT", std::to_string(MaxPictureSide).c_str(), 1);
}

DecodedPicture DecodePicture(std::span<const uint8_t> file, cv::Size page)
{
    if (IsJpeg(file) && !JpegEnds(file))
        return {{}, "The photo is cut short (its JPEG data ends early)."};
    const JpegHeader header = IsJpeg(file) ? ReadJpegHeader(file) : JpegHeader{};
    // OpenCV would check its limits against the reduced size only.
    if (TooLarge(header.size))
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
