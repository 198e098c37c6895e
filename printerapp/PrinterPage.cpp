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

// A picture as stored turned by its Exif orientation.
cv::Mat Upright(const cv::Mat& stored, int orientation)
{
    cv::Mat upright;
    switch (orientation) {
    case 2:
        cv::flip(stored, upright, 1);
        break;
    case 3:
        cv::rotate(stored, upright, cv::ROTATE_180);
        break;
    case 4:
        cv::flip(stored, upright, 0);
        break;
    case 5:
        cv::transpose(stored, upright);
        break;
    case 6:
        cv::rotate(stored, upright, cv::ROTATE_90_CLOCKWISE);
        break;
    case 7:
        cv::transpose(stored, upright);
        cv::flip(upright, upright, -1);
        break;
    case 8:
        cv::rotate(stored, upright, cv::ROTATE_90_COUNTERCLOCKWISE);
        break;
    default:
        return stored;
    }
    return upright;
}

// The orientation that turns a picture as `orientation` does and then a
// quarter clockwise: one turn of the page instead of two.
int TurnedClockwise(int orientation)
{
    constexpr int turned[] = {6, 6, 7, 8, 5, 2, 3, 4, 1};
    return turned[orientation >= 1 && orientation <= 8 ? orientation : 0];
}

} // namespace

cv::Mat PrinterPage(const cv::Mat& rgb, int width, int height, Resampling resampling,
                    const PrinterProfile& profile, Fitting fitting, int orientation)
{
    // The picture is brought to the page as it is stored and only the page
    // turned, upright and then to the paper, not the whole photo.
    const bool sideways = orientation >= 5 && orientation <= 8;
    const bool upright = sideways ? rgb.cols > rgb.rows : rgb.rows > rgb.cols;
    const bool across = sideways != upright;
    const int cols = across ? height : width, rows = across ? width : height;
    cv::Mat page;
    if (fitting == Fitting::Fit)
        page = OnWhite(rgb, cols, rows, resampling);
    else if (fitting == Fitting::Fill)
        page = Resized(CutToShape(rgb, cols, rows), cols, rows, resampling);
    else
        page = Resized(rgb, cols, rows, resampling);
    page = Upright(page, upright ? TurnedClockwise(orientation) : orientation);
    profile.apply(page);
    if (resampling == Resampling::Filtered)
        AverageChromaOfPairs(page);
    return page;
}
