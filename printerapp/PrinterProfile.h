#pragma once

#include <opencv2/core/mat.hpp>

#include <memory>
#include <string>

// sRGB to the printer's colours through an ICC profile (Little CMS),
// perceptual intent. Empty when no profile is set or it cannot be read:
// pages then go out in sRGB, as the desktop program does.
class PrinterProfile {
public:
    // FRAMEWISE_PRINTER_PROFILE names the profile; `problem` tells why a set
    // profile is not used.
    [[nodiscard]] static PrinterProfile fromEnvironment(std::string& problem);

    [[nodiscard]] bool empty() const { return !transform_; }
    // Converts 8-bit RGB pixels in place.
    void apply(cv::Mat& bgr) const;

private:
    std::shared_ptr<void> transform_;
};
