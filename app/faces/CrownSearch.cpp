#include "CrownSearch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using Colour = std::array<double, 3>;

// The search starts above the brows and samples a band this share of the face's width.
constexpr double StartAboveEyes = 0.3;      // of the eyes-to-chin distance
constexpr double BandHalfWidth = 0.15;      // of the face's width
// The background is sampled beside the head, above where a crown can be.
constexpr double SampleAcross = 1.0;        // of the face's width, from the axis
constexpr double SampleAbove = 1.4;         // of the eyes-to-chin distance
constexpr double SampleLowest = 0.8;        // likewise, where the photo ends above the head
constexpr double SampleHalfSide = 0.08;     // of the face's width
constexpr double PlainDeviation = 14;       // mean channel deviation of a plain background
constexpr double SidesAgree = 60;           // colour distance of the two sides
constexpr double RowShare = 0.9;            // share of a row's band that must be background

struct Axes {
    QPointF up;
    QPointF across;
};

Axes AxesOf(const FaceFeatures& face)
{
    const double r = face.tiltDegrees() * std::numbers::pi / 180;
    return {{std::sin(r), -std::cos(r)}, {std::cos(r), std::sin(r)}};
}

bool Inside(const QImage& photo, QPointF p)
{
    return p.x() >= 0 && p.y() >= 0 && p.x() < photo.width() && p.y() < photo.height();
}

Colour At(const QImage& photo, QPointF p)
{
    const uchar* px = photo.constScanLine(int(p.y())) + 3 * int(p.x());
    return {double(px[0]), double(px[1]), double(px[2])};
}

double Distance(const Colour& a, const Colour& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

struct Patch {
    Colour mean{};
    double deviation = 0;
    double spread = 0; // how far the colour drifts across the backdrop
};

// Mean colour and mean channel deviation of a square patch; nothing when it leaves the photo.
std::optional<Patch> Sample(const QImage& photo, QPointF centre, double half)
{
    const int step = std::max(1, int(half / 8));
    const int h = std::max(1, int(half));
    std::vector<Colour> colours;
    for (int dy = -h; dy <= h; dy += step)
        for (int dx = -h; dx <= h; dx += step) {
            const QPointF p = centre + QPointF(dx, dy);
            if (!Inside(photo, p))
                return std::nullopt;
            colours.push_back(At(photo, p));
        }
    Patch patch;
    for (const Colour& c : colours)
        for (int k = 0; k < 3; ++k)
            patch.mean[k] += c[k] / double(colours.size());
    for (const Colour& c : colours)
        for (int k = 0; k < 3; ++k)
            patch.deviation += std::abs(c[k] - patch.mean[k]) / (3.0 * double(colours.size()));
    return patch;
}

// The background beside the head when it is plain and alike on both sides.
// `inward`: samples that would leave the photo move in to its edge, as in a
// narrow frame whose sides come close to the hair.
std::optional<Patch> Background(const QImage& photo, const FaceFeatures& face, const Axes& axes, bool inward)
{
    const double half = std::max(2.0, SampleHalfSide * face.faceWidth);
    std::optional<Patch> sides[2];
    for (int side = 0; side < 2; ++side) {
        const QPointF beside = face.eyeMid() + axes.across * ((side ? 1 : -1) * SampleAcross * face.faceWidth);
        // As high as the photo allows, but not lower than where hair may hang.
        double above = SampleAbove * face.chinBelowEyes;
        if (axes.up.y() < 0)
            above = std::min(above, (beside.y() - half - 1) / -axes.up.y());
        QPointF centre = beside + axes.up * above;
        if (inward)
            centre.setX(std::clamp(centre.x(), half + 1, photo.width() - half - 2));
        if (above >= SampleLowest * face.chinBelowEyes)
            sides[side] = Sample(photo, centre, half);
    }
    for (const auto& side : sides)
        if (side && side->deviation > PlainDeviation)
            return std::nullopt;
    if (!sides[0] && !sides[1])
        return inward ? std::nullopt : Background(photo, face, axes, true);
    if (!sides[0] || !sides[1])
        return sides[0] ? sides[0] : sides[1];
    const double apart = Distance(sides[0]->mean, sides[1]->mean);
    if (apart > SidesAgree)
        return std::nullopt;
    // Light falling across the backdrop: the middle colour, with room for either side.
    Patch both;
    for (int k = 0; k < 3; ++k)
        both.mean[k] = (sides[0]->mean[k] + sides[1]->mean[k]) / 2;
    both.deviation = std::max(sides[0]->deviation, sides[1]->deviation);
    both.spread = apart / 2;
    return both;
}

} // namespace

std::optional<double> FindCrownAboveEyes(const QImage& photo, const FaceFeatures& face)
{
    if (face.chinBelowEyes <= 0 || face.faceWidth <= 0 || photo.depth() != 24)
        return std::nullopt;
    const Axes axes = AxesOf(face);
    const std::optional<Patch> background = Background(photo, face, axes, false);
    if (!background)
        return std::nullopt;
    const double tolerance = std::max(24.0, 4 * background->deviation) + background->spread;
    const double half = BandHalfWidth * face.faceWidth;
    const int samples = std::clamp(int(half), 2, 24);
    const int needed = std::max(2, int(0.03 * face.chinBelowEyes)); // rows of background in a row
    int run = 0;
    for (double d = StartAboveEyes * face.chinBelowEyes;; d += 1) {
        const QPointF centre = face.eyeMid() + axes.up * d;
        int seen = 0;
        int plain = 0;
        for (int k = -samples; k <= samples; ++k) {
            const QPointF p = centre + axes.across * (half * k / samples);
            if (!Inside(photo, p))
                continue;
            ++seen;
            plain += Distance(At(photo, p), background->mean) <= tolerance;
        }
        if (seen <= samples) // the band has left the photo: the head is cut at the top
            return std::nullopt;
        run = plain >= RowShare * seen ? run + 1 : 0;
        if (run == needed)
            return d - needed + 0.5; // between the last row of hair and the first of background
    }
}
