#include "PictureDecoding.h"

#include "CmykJpeg.h"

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

} // namespace

void BoundPictureDecoding()
{
    // OpenCV reads its limits once, at its first decode, and refuses a
    // header beyond them before it allocates anything.
    setenv("OPENCV_IO_MAX_IMAGE_PIXELS", std::to_string(MaxPicturePixels).c_str(), 1);
    setenv("OPENCV_IO_MAX_IMAGE_WIDTH", std::to_string(MaxPictureSide).c_str(), 1);
    setenv("OPENCV_IO_MAX_IMAGE_HEIGHT", std::to_string(MaxPictureSide).c_str(), 1);
}

DecodedPicture DecodePicture(std::span<const uint8_t> file)
{
    if (IsJpeg(file) && !JpegEnds(file))
        return {{}, "The photo is cut short (its JPEG data ends early)."};
    if (IsJpeg(file))
        if (cv::Mat rgb = CmykJpegAsRgb(file, MaxPicturePixels); !rgb.empty())
            return {rgb, {}};
    cv::Mat bgr;
    try {
        const cv::Mat buffer(1, int(std::min<size_t>(file.size(), INT32_MAX)), CV_8U,
                             const_cast<uint8_t*>(file.data()));
        bgr = cv::imdecode(buffer, cv::IMREAD_COLOR);
    } catch (const cv::Exception&) {
        bgr.release();
    }
    if (bgr.empty())
        return {{}, "The photo is damaged or too large to print (at most " +
                        std::to_string(MaxPicturePixels / 1'000'000) + " megapixels)."};
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return {rgb, {}};
}
