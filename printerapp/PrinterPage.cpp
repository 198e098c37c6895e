#include "PrinterPage.h"

#include "PairChroma.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// Area averaging where nothing grows, so every source pixel counts once; a
// cubic filter where the page grows.
int FilterFor(const cv::Mat& source, int width, int height, Resampling resampling)
{
    if (resampling == Resampling::Nearest)
        return cv::INTER_NEAREST;
    return width <= source.cols && height <= source.rows ? cv::INTER_AREA : cv::INTER_CUBIC;
}

// The centre of `picture` in the paper's shape, equal margins cut from both
// sides so the centre stays where it was at any decoded size; a page within a
// pixel of it stays whole.
cv::Mat CutToShape(const cv::Mat& picture, int width, int height)
{
    const double scale = std::max(double(width) / picture.cols, double(height) / picture.rows);
    const int left = std::clamp(int((picture.cols - width / scale) / 2), 0, (picture.cols - 1) / 2);
    const int top = std::clamp(int((picture.rows - height / scale) / 2), 0, (picture.rows - 1) / 2);
    if (left == 0 && top == 0)
        return picture;
    return picture(cv::Rect(left, top, picture.cols - 2 * left, picture.rows - 2 * top));
}

cv::Mat Resized(const cv::Mat& picture, int width, int height, Resampling resampling)
{
    if (picture.cols == width && picture.rows == height)
        return picture.clone();
    cv::Mat resized;
    cv::resize(picture, resized, cv::Size(width, height), 0, 0, FilterFor(picture, width, height, resampling));
    return resized;
}

cv::Mat OnWhite(const cv::Mat& picture, int width, int height, Resampling resampling)
{
    const double scale = std::min(double(width) / picture.cols, double(height) / picture.rows);
    const int cols = std::clamp(int(picture.cols * scale + 0.5), 1, width);
    const int rows = std::clamp(int(picture.rows * scale + 0.5), 1, height);
    cv::Mat page(height, width, CV_8UC3, cv::Scalar::all(255));
    Resized(picture, cols, rows, resampling).copyTo(page(cv::Rect((width - cols) / 2, (height - rows) / 2, cols, rows)));
    return page;
}

} // namespace

cv::Mat PrinterPage(const cv::Mat& rgb, int width, int height, Resampling resampling,
                    const PrinterProfile& profile, Fitting fitting)
{
    // An upright picture is brought to the upright page and only the page
    // turned, not the whole photo.
    const bool upright = rgb.rows > rgb.cols;
    const int cols = upright ? height : width, rows = upright ? width : height;
    cv::Mat page;
    if (fitting == Fitting::Fit)
        page = OnWhite(rgb, cols, rows, resampling);
    else if (fitting == Fitting::Fill)
        page = Resized(CutToShape(rgb, cols, rows), cols, rows, resampling);
    else
        page = Resized(rgb, cols, rows, resampling);
    if (upright) {
        cv::Mat turned;
        cv::rotate(page, turned, cv::ROTATE_90_CLOCKWISE);
        page = turned;
    }
    profile.apply(page);
    if (resampling == Resampling::Filtered)
        AverageChromaOfPairs(page);
    return page;
}
