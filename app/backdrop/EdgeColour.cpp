#include "EdgeColour.h"

#include "FieldMaths.h"
#include "TrimapSeeds.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cfloat>
#include <vector>

namespace {

// `colour` where `known` is set, spread into the rest from the nearest known
// pixels: the finest spread that had enough known pixels under it wins, coarser
// ones only where it did not. Elsewhere `colour` stays as it is, and `reached`
// (when asked for) says where the spread came.
cv::Mat SpreadFrom(const cv::Mat& colour, const cv::Mat& known, std::initializer_list<double> sigmas,
                   cv::Mat* reached = nullptr)
{
    cv::Mat weight;
    known.convertTo(weight, CV_32F, 1.0 / 255);
    cv::Mat weight3, weighted;
    cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weight3);
    cv::multiply(colour, weight3, weighted);
    cv::Mat result = colour.clone();
    cv::Mat settled = known.clone();
    for (double sigma : sigmas) {
        cv::Mat sum, support;
        WideBlur(weighted, sum, sigma);
        WideBlur(weight, support, sigma);
        cv::Mat denominator;
        cv::max(support, 1e-6, denominator);
        cv::Mat channels[3];
        cv::split(sum, channels);
        for (cv::Mat& c : channels)
            cv::divide(c, denominator, c);
        cv::Mat mean;
        cv::merge(channels, 3, mean);
        const cv::Mat take = (support > 0.05) & ~settled;
        mean.copyTo(result, take);
        settled |= take;
    }
    if (reached)
        *reached = settled;
    return result;
}

// The colour of the nearest known pixel, slightly smoothed against noise.
cv::Mat NearestKnown(const cv::Mat& colour, const cv::Mat& known)
{
    cv::Mat smooth;
    cv::GaussianBlur(colour, smooth, cv::Size(), 1.0);
    cv::Mat distance, labels;
    cv::distanceTransform(~known, distance, labels, cv::DIST_L2, cv::DIST_MASK_5, cv::DIST_LABEL_PIXEL);
    std::vector<cv::Vec3f> seeds(1);
    for (int y = 0; y < known.rows; ++y)
        for (int x = 0; x < known.cols; ++x)
            if (known.at<uchar>(y, x))
                seeds.push_back(smooth.at<cv::Vec3f>(y, x));
    cv::Mat nearest(colour.size(), CV_32FC3);
    for (int y = 0; y < known.rows; ++y)
        for (int x = 0; x < known.cols; ++x) {
            const int label = labels.at<int>(y, x);
            nearest.at<cv::Vec3f>(y, x) = label > 0 && label < int(seeds.size()) ? seeds[label] : colour.at<cv::Vec3f>(y, x);
        }
    return nearest;
}

// The sure person's colours nearby, each weighted by how far it lies from the
// backdrop: where dark hair and pale skin both lie near an edge, this is the
// hair, which the nearer skin would otherwise hide.
cv::Mat MostContrasting(const cv::Mat& working, const cv::Mat& backdrop, const cv::Mat& sure, double sigma)
{
    cv::Mat weight = DistanceFromField(working, backdrop);
    double farthest = 1;
    cv::minMaxLoc(weight, nullptr, &farthest, nullptr, nullptr, sure);
    weight *= 1.0 / std::max(farthest, 1.0);
    cv::pow(weight, 4, weight);
    weight.setTo(0, ~sure);
    cv::Mat weight3, weighted;
    cv::merge(std::vector<cv::Mat>{weight, weight, weight}, weight3);
    cv::multiply(working, weight3, weighted);
    cv::Mat sum, support;
    WideBlur(weighted, sum, sigma);
    WideBlur(weight3, support, sigma);
    cv::max(support, 1e-6, support);
    cv::Mat mean;
    cv::divide(sum, support, mean);
    return mean;
}

} // namespace

cv::Mat PersonColour(const cv::Mat& working, const cv::Mat& backdrop, const cv::Mat& trimap, double noise)
{
    // Of the sure person's colours spread from near and from farther off, the
    // one an edge pixel is best a mix of with the backdrop: hair beside skin
    // takes the hair's colour, not the face's.
    const cv::Mat sure = trimap == kSurePerson;
    cv::Mat best = SpreadFrom(working, sure, {1.5, 3.0, 6.0, 12.0, 24.0, 48.0});
    cv::Mat bestMiss(working.size(), CV_32F, cv::Scalar(FLT_MAX));
    std::vector<cv::Mat> candidates, reached;
    for (double sigma : {2.0, 6.0, 18.0}) {
        cv::Mat where;
        candidates.push_back(SpreadFrom(working, sure, {sigma, 2 * sigma, 4 * sigma, 8 * sigma, 48.0}, &where));
        reached.push_back(where);
    }
    candidates.push_back(NearestKnown(working, sure));
    reached.push_back(cv::Mat(working.size(), CV_8U, cv::Scalar(255)));
    for (double sigma : {6.0, 18.0}) {
        candidates.push_back(MostContrasting(working, backdrop, sure, sigma));
        reached.push_back(reached.back());
    }
    for (size_t k = 0; k < candidates.size(); ++k) {
        for (int y = 0; y < working.rows; ++y) {
            const uchar* t = trimap.ptr<uchar>(y);
            const uchar* r = reached[k].ptr<uchar>(y);
            const cv::Vec3f* i = working.ptr<cv::Vec3f>(y);
            const cv::Vec3f* b = backdrop.ptr<cv::Vec3f>(y);
            const cv::Vec3f* c = candidates[k].ptr<cv::Vec3f>(y);
            cv::Vec3f* out = best.ptr<cv::Vec3f>(y);
            float* miss = bestMiss.ptr<float>(y);
            for (int x = 0; x < working.cols; ++x) {
                if (t[x] != kUnknown || !r[x])
                    continue;
                const cv::Vec3f line = c[x] - b[x], offset = i[x] - b[x];
                const float length = std::max(line.dot(line), 1.f);
                const float share = std::clamp(offset.dot(line) / length, 0.f, 1.f);
                const cv::Vec3f off = offset - share * line;
                const float m = off.dot(off);
                if (m < miss[x]) {
                    miss[x] = m;
                    out[x] = c[x];
                }
            }
        }
    }
    // A pixel no sure colour nearby mixes into with the backdrop is its own
    // colour, opaque: a sliver of hair between the cheek and the backdrop,
    // too thin to have been sure.
    const float worst = float(std::pow(4 * noise + 8, 2));
    // Only what is far from the backdrop: a working pixel of fine strands is
    // a faint mix, and its own colour would make the backdrop in it opaque.
    const float strong = float(std::pow(std::max(5 * noise, 24.0), 2));
    for (int y = 0; y < working.rows; ++y) {
        const uchar* t = trimap.ptr<uchar>(y);
        const float* miss = bestMiss.ptr<float>(y);
        const cv::Vec3f* i = working.ptr<cv::Vec3f>(y);
        const cv::Vec3f* b = backdrop.ptr<cv::Vec3f>(y);
        cv::Vec3f* out = best.ptr<cv::Vec3f>(y);
        for (int x = 0; x < working.cols; ++x) {
            const cv::Vec3f offset = i[x] - b[x];
            const float far = offset.dot(offset);
            if (t[x] == kUnknown && far > strong && miss[x] > std::max(worst, 0.5f * far))
                out[x] = i[x];
        }
    }
    return best;
}

cv::Mat BackdropColour(const cv::Mat& working, const cv::Mat& field, const cv::Mat& trimap)
{
    const cv::Mat sure = trimap == kSureBackdrop;
    cv::Mat residual = working - field;
    residual.setTo(cv::Scalar::all(0), ~sure);
    // Only a near neighbourhood counts: far off, the field itself is the better guess.
    cv::Mat local = SpreadFrom(residual, sure, {2.0, 4.0, 8.0});
    local.setTo(cv::Scalar::all(0), sure);
    cv::Mat colour = field + local;
    working.copyTo(colour, sure);
    return colour;
}
