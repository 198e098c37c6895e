#include "FullSizeMatte.h"

#include "TrimapSeeds.h"

#include <algorithm>
#include <cmath>

namespace {

// Where a full-size row or column falls on the working picture: the nearest
// working pixel, and the pair to interpolate between.
struct Place {
    int nearest = 0;
    int low = 0;
    float weight = 0; // of low + 1
};

Place PlaceOf(int fullIndex, double scale, int workingCount)
{
    const double at = (fullIndex + 0.5) / scale - 0.5;
    Place p;
    p.nearest = std::clamp(int(std::lround(at)), 0, workingCount - 1);
    p.low = std::clamp(int(std::floor(at)), 0, std::max(0, workingCount - 2));
    p.weight = workingCount < 2 ? 0.f : std::clamp(float(at - p.low), 0.f, 1.f);
    return p;
}

cv::Vec3f Bilinear(const cv::Mat& m, const Place& row, const Place& column)
{
    const int y1 = std::min(row.low + 1, m.rows - 1), x1 = std::min(column.low + 1, m.cols - 1);
    const cv::Vec3f* a = m.ptr<cv::Vec3f>(row.low);
    const cv::Vec3f* b = m.ptr<cv::Vec3f>(y1);
    const cv::Vec3f top = a[column.low] * (1 - column.weight) + a[x1] * column.weight;
    const cv::Vec3f bottom = b[column.low] * (1 - column.weight) + b[x1] * column.weight;
    return top * (1 - row.weight) + bottom * row.weight;
}

// Below this colour distance the person and the backdrop are told apart by how
// far a pixel is from the backdrop alone.
constexpr float kSmallestContrast = 12;
// Below this share the person's colour is taken from its neighbours, not
// unmixed from the pixel, whose noise the division would blow up.
constexpr float kUnmixedFrom = 0.25f;

void SolveBandPixel(const cv::Vec3f& pixel, const cv::Vec3f& backdrop, const cv::Vec3f& person, float noise,
                    uchar& matte, cv::Vec3b& foreground)
{
    const cv::Vec3f contrast = person - backdrop;
    const float reach = std::max(contrast.dot(contrast), kSmallestContrast * kSmallestContrast);
    // Within the noise of either end a pixel is that end: a speck of alpha over
    // the backdrop shows as a grey haze once the new colour is behind it.
    const float deadZone = std::min(0.3f, noise / std::sqrt(reach));
    const float raw = (pixel - backdrop).dot(contrast) / reach;
    const float alpha = std::clamp((raw - deadZone) / (1 - 2 * deadZone), 0.f, 1.f);
    matte = uchar(std::lround(alpha * 255));
    if (alpha <= 0)
        return;
    const cv::Vec3f unmixed = backdrop + (pixel - backdrop) / alpha;
    const float w = std::min(1.f, alpha / kUnmixedFrom);
    foreground = cv::Vec3b(unmixed * w + person * (1 - w));
}

} // namespace

void SolveFullSize(const cv::Mat& photo, const EdgeModel& model, cv::Mat& matte, cv::Mat& foreground)
{
    const double scaleX = double(photo.cols) / model.trimap.cols;
    const double scaleY = double(photo.rows) / model.trimap.rows;
    std::vector<Place> columns(photo.cols);
    for (int x = 0; x < photo.cols; ++x)
        columns[x] = PlaceOf(x, scaleX, model.trimap.cols);
    const float noise = float(model.noise);
    cv::parallel_for_(cv::Range(0, photo.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const Place row = PlaceOf(y, scaleY, model.trimap.rows);
            const uchar* trimap = model.trimap.ptr<uchar>(row.nearest);
            const cv::Vec3b* pixels = photo.ptr<cv::Vec3b>(y);
            uchar* m = matte.ptr<uchar>(y);
            cv::Vec3b* f = foreground.ptr<cv::Vec3b>(y);
            for (int x = 0; x < photo.cols; ++x) {
                const uchar state = trimap[columns[x].nearest];
                if (state == kSureBackdrop)
                    m[x] = 0;
                else if (state == kSurePerson)
                    m[x] = 255;
                else
                    SolveBandPixel(cv::Vec3f(pixels[x]), Bilinear(model.backdrop, row, columns[x]),
                                   Bilinear(model.person, row, columns[x]), noise, m[x], f[x]);
            }
        }
    });
}
