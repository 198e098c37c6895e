#include "BackdropField.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

using Terms = std::array<double, BackdropField::kTerms>;

struct Sample {
    Terms terms;
    cv::Vec3d colour;
    bool aboveShoulders = true;
};

Terms TermsAt(double x, double y, cv::Size size)
{
    const double u = 2 * x / size.width - 1;
    const double v = 2 * y / size.height - 1;
    return {1, u, v, u * u, u * v, v * v, u * u * u, u * u * v, u * v * v, v * v * v};
}

// Rows above which the side bands are expected to be backdrop: to the neck when
// a face is known, else as far as shoulders usually leave the sides free.
// Below, the sides still steer the field (a vignette darkens the corners)
// wherever the robust fit finds backdrop there.
double LowestBorderRow(const cv::Mat& working, const std::optional<FacePoints>& face)
{
    double lowest = 0.7 * working.rows;
    if (face) {
        const QPointF eyes = (face->leftEye + face->rightEye) / 2;
        lowest = face->chin.y() + 0.4 * (face->chin.y() - eyes.y());
    }
    return std::clamp(lowest, 0.15 * working.rows, double(working.rows - 1));
}

std::vector<Sample> BorderSamples(const cv::Mat& working, double lowestRow)
{
    const int top = std::max(2, working.rows / 16);
    const int side = std::max(2, working.cols / 16);
    std::vector<Sample> samples;
    for (int y = 0; y < working.rows; ++y) {
        const cv::Vec3f* row = working.ptr<cv::Vec3f>(y);
        for (int x = 0; x < working.cols; ++x) {
            if (y >= top && x >= side && x < working.cols - side) {
                x = working.cols - side - 1;
                continue;
            }
            samples.push_back({TermsAt(x, y, working.size()), cv::Vec3d(row[x]), y <= lowestRow});
        }
    }
    return samples;
}

cv::Vec3d Evaluate(const cv::Matx<double, BackdropField::kTerms, 3>& c, const Terms& t)
{
    cv::Vec3d v;
    for (int k = 0; k < BackdropField::kTerms; ++k)
        for (int ch = 0; ch < 3; ++ch)
            v[ch] += c(k, ch) * t[k];
    return v;
}

cv::Matx<double, BackdropField::kTerms, 3> WeightedFit(const std::vector<Sample>& samples,
                                                       const std::vector<double>& weights)
{
    constexpr int n = BackdropField::kTerms;
    cv::Matx<double, n, n> normal;
    cv::Matx<double, n, 3> right;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (weights[i] <= 0)
            continue;
        const Terms& t = samples[i].terms;
        for (int a = 0; a < n; ++a) {
            for (int b = a; b < n; ++b)
                normal(a, b) += weights[i] * t[a] * t[b];
            for (int ch = 0; ch < 3; ++ch)
                right(a, ch) += weights[i] * t[a] * samples[i].colour[ch];
        }
    }
    double total = 0;
    for (int a = 0; a < n; ++a)
        total += normal(a, a);
    for (int a = 0; a < n; ++a) {
        for (int b = 0; b < a; ++b)
            normal(a, b) = normal(b, a);
        // A little ridge keeps the terms the border cannot pin down (a narrow
        // top band, short sides) near zero instead of wild.
        if (a > 0)
            normal(a, a) += 1e-4 * total;
    }
    cv::Matx<double, n, 3> solution;
    cv::solve(normal, right, solution, cv::DECOMP_SVD);
    return solution;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    auto middle = values.begin() + values.size() / 2;
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

} // namespace

BackdropField BackdropField::Fit(const cv::Mat& working, const std::optional<FacePoints>& face)
{
    BackdropField field;
    field.size_ = working.size();
    const std::vector<Sample> samples = BorderSamples(working, LowestBorderRow(working, face));

    // Start from the border's median colour: more than half of it is backdrop
    // even where hair or shoulders reach it.
    for (int ch = 0; ch < 3; ++ch) {
        std::vector<double> channel;
        channel.reserve(samples.size());
        for (const Sample& s : samples)
            if (s.aboveShoulders)
                channel.push_back(s.colour[ch]);
        field.coefficients_(0, ch) = Median(std::move(channel));
    }
    std::vector<double> residuals(samples.size()), weights(samples.size());
    double spread = 0;
    for (int round = 0; round < 6; ++round) {
        for (size_t i = 0; i < samples.size(); ++i)
            residuals[i] = cv::norm(samples[i].colour - Evaluate(field.coefficients_, samples[i].terms));
        spread = std::max(1.0, 1.4826 * Median(residuals));
        const double cut = std::max(4.685 * spread, 8.0);
        for (size_t i = 0; i < samples.size(); ++i) {
            const double r = residuals[i] / cut;
            weights[i] = r < 1 ? (1 - r * r) * (1 - r * r) : 0;
        }
        field.coefficients_ = WeightedFit(samples, weights);
    }
    const double inlierCut = std::max(3 * spread, 6.0);
    size_t inliers = 0, upper = 0;
    cv::Vec3d sum;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (!samples[i].aboveShoulders)
            continue;
        ++upper;
        const double r = cv::norm(samples[i].colour - Evaluate(field.coefficients_, samples[i].terms));
        if (r < inlierCut) {
            ++inliers;
            sum += samples[i].colour;
        }
    }
    field.noise_ = spread;
    field.inlierShare_ = upper ? double(inliers) / upper : 0;
    field.mean_ = inliers ? sum / double(inliers) : cv::Vec3d();
    return field;
}

QString BackdropField::refusal() const
{
    // A studio backdrop covers most of the border and stays within a few levels
    // of a smooth light; a room, a flag or a wall does neither.
    if (inlierShare_ < 0.6)
        return QStringLiteral("照片边缘不是同一块纯色背景（像是房间、旗帜或墙面），无法换底色");
    if (noise_ > 10)
        return QStringLiteral("背景有明显的花纹或杂物，不是纯色幕布，无法换底色");
    return {};
}

cv::Mat BackdropField::evaluate() const
{
    cv::Mat out(size_, CV_32FC3);
    for (int y = 0; y < size_.height; ++y) {
        cv::Vec3f* row = out.ptr<cv::Vec3f>(y);
        for (int x = 0; x < size_.width; ++x)
            row[x] = cv::Vec3f(Evaluate(coefficients_, TermsAt(x, y, size_)));
    }
    return out;
}
