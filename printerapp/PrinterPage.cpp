#include "PrinterPage.h"

#include "PairChroma.h"

#include <opencv2/imgproc.hpp>

namespace {

// Area averaging where nothing grows, so every source pixel counts once; a
// cubic filter where the page grows.
int FilterFor(const cv::Mat& source, int width, int height, Resampling resampling)
{
    if (resampling == Resampling::Nearest)
        return cv::INTER_NEAREST;
    return width <= source.cols && height <= source.rows ? cv::INTER_AREA : cv::INTER_CUBIC;
}

} // namespace

cv::Mat PrinterPage(const cv::Mat& rgb, int width, int height, Resampling resampling,
                    const PrinterProfile& profile)
{
    cv::Mat landscape = rgb;
    if (rgb.rows > rgb.cols)
        cv::rotate(rgb, landscape, cv::ROTATE_90_CLOCKWISE);
    cv::Mat page;
    if (landscape.cols == width && landscape.rows == height)
        page = landscape.clone();
    else
        cv::resize(landscape, page, cv::Size(width, height), 0, 0, FilterFor(landscape, width, height, resampling));
    profile.apply(page);
    if (resampling == Resampling::Filtered)
        AverageChromaOfPairs(page);
    return page;
}
