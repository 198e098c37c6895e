#include "DrawnPortrait.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

struct Ellipse {
    cv::Point2d centre;
    cv::Point2d radii;

    // Approximately the signed distance in pixels to the outline, negative inside.
    double distance(double x, double y) const
    {
        const double u = (x - centre.x) / radii.x, v = (y - centre.y) / radii.y;
        const double q = std::max(1e-9, std::hypot(u, v));
        const double gradient = std::hypot(u / radii.x, v / radii.y) / q;
        return (q - 1) / std::max(gradient, 1e-9);
    }
};

struct Figure {
    Ellipse head, face, shoulders;
    cv::Rect2d neck;
    double softness = 1;
};

Figure FigureFor(cv::Size size)
{
    const double w = size.width, h = size.height;
    Figure f;
    f.head = {{0.5 * w, 0.38 * h}, {0.13 * h, 0.17 * h}};
    f.face = {{0.5 * w, 0.41 * h}, {0.11 * h, 0.145 * h}};
    f.shoulders = {{0.5 * w, 1.02 * h}, {0.56 * w, 0.30 * h}};
    f.neck = {0.5 * w - 0.055 * h, 0.46 * h, 0.11 * h, 0.3 * h};
    f.softness = std::max(0.8, w / 900);
    return f;
}

double Coverage(double distance, double softness) { return std::clamp(0.5 - distance / softness, 0.0, 1.0); }

double BodyAlpha(const Figure& f, double x, double y)
{
    const double neckDistance = std::max({f.neck.x - x, x - (f.neck.x + f.neck.width), f.neck.y - y});
    return std::max({Coverage(f.head.distance(x, y), f.softness), Coverage(f.shoulders.distance(x, y), f.softness),
                     Coverage(neckDistance, f.softness)});
}

// Hair strands off the crown and the sides of the head, each a curve drawn one
// pixel wide and faded to the share of a pixel a real strand covers.
cv::Mat Strands(const Figure& f, cv::Size size, std::mt19937& random)
{
    cv::Mat strands = cv::Mat::zeros(size, CV_8U);
    std::uniform_real_distribution<double> angle(-3.0, -0.15), length(0.02, 0.07), curl(-0.6, 0.6), shade(0.3, 0.8);
    const int count = 260;
    constexpr int shift = 4;
    for (int i = 0; i < count; ++i) {
        const double a = angle(random);
        const cv::Point2d start(f.head.centre.x + 0.97 * f.head.radii.x * std::cos(a),
                                f.head.centre.y + 0.97 * f.head.radii.y * std::sin(a));
        const double reach = length(random) * size.height, bend = curl(random);
        std::vector<cv::Point> points;
        for (int s = 0; s <= 24; ++s) {
            const double t = s / 24.0;
            const double direction = a + bend * t;
            const cv::Point2d p = start + reach * t * cv::Point2d(std::cos(direction), std::sin(direction));
            points.emplace_back(int(p.x * (1 << shift)), int(p.y * (1 << shift)));
        }
        cv::Mat one = cv::Mat::zeros(size, CV_8U);
        cv::polylines(one, points, false, cv::Scalar(std::lround(255 * shade(random))), 1, cv::LINE_AA, shift);
        cv::max(strands, one, strands);
    }
    return strands;
}

cv::Vec3f PersonColourAt(const Figure& f, double x, double y, cv::Vec3f jacket)
{
    const cv::Vec3f skin(150, 172, 214), hair(32, 36, 48), shirt(228, 230, 232);
    if (y < f.neck.y + 0.02 * f.head.radii.y || f.head.distance(x, y) < 0) {
        if (f.face.distance(x, y) < 0 && y > f.face.centre.y - 0.6 * f.face.radii.y)
            return skin * float(1 - 0.08 * std::abs(x - f.face.centre.x) / f.face.radii.x);
        return hair;
    }
    const double fromCentre = std::abs(x - f.neck.x - f.neck.width / 2);
    const double collarTop = f.shoulders.centre.y - f.shoulders.radii.y;
    if (y < collarTop)
        return skin * 0.92f;
    if (fromCentre < 0.5 * (y - collarTop) && fromCentre < f.neck.width)
        return shirt;
    return jacket;
}

cv::Vec3f StudioAt(cv::Vec3b base, cv::Size size, double x, double y)
{
    const double u = x / size.width - 0.5, v = y / size.height - 0.5;
    const double gradient = 1.04 - 0.08 * (v + 0.5);
    const double vignette = 1 - 0.22 * (u * u + v * v);
    const double sx = (u - 0.2) / 0.12, sy = (v - 0.1) / 0.25;
    const double shadow = 1 - 0.08 * std::exp(-0.5 * (sx * sx + sy * sy));
    return cv::Vec3f(base) * float(gradient * vignette * shadow);
}

void DrawBusyScenery(cv::Mat& scenery, Scenery kind, std::mt19937& random)
{
    const int w = scenery.cols, h = scenery.rows;
    std::uniform_int_distribution<int> level(30, 230);
    if (kind == Scenery::Flag) {
        const cv::Scalar stripes[] = {{40, 40, 200}, {240, 240, 240}, {160, 60, 30}};
        for (int i = 0; i < 9; ++i)
            cv::rectangle(scenery, cv::Rect(0, i * h / 9, w, h / 9 + 1), stripes[i % 3], cv::FILLED);
        cv::rectangle(scenery, cv::Rect(0, 0, w * 2 / 5, h * 5 / 9), cv::Scalar(120, 40, 20), cv::FILLED);
    } else if (kind == Scenery::Bricks) {
        scenery.setTo(cv::Scalar(170, 175, 180));
        const int brickHeight = std::max(6, h / 28), brickWidth = 2 * brickHeight + brickHeight / 2;
        std::uniform_int_distribution<int> tint(-25, 25);
        for (int row = 0; row * brickHeight < h; ++row)
            for (int x = (row % 2) * -brickWidth / 2; x < w; x += brickWidth) {
                const int t = tint(random);
                cv::rectangle(scenery, cv::Rect(x + 1, row * brickHeight + 1, brickWidth - 2, brickHeight - 2),
                              cv::Scalar(50 + t, 70 + t, 150 + t), cv::FILLED);
            }
    } else {
        scenery.setTo(cv::Scalar(150, 180, 200));
        std::uniform_int_distribution<int> px(0, w), py(0, h);
        for (int i = 0; i < 14; ++i) {
            const cv::Point a(px(random), py(random)), b(px(random), py(random));
            cv::rectangle(scenery, a, b, cv::Scalar(level(random), level(random), level(random)), cv::FILLED);
        }
        cv::rectangle(scenery, cv::Rect(w / 12, h / 8, w / 4, h), cv::Scalar(60, 90, 120), cv::FILLED); // a doorway
    }
}

} // namespace

DrawnPortrait DrawPortrait(const PortraitScene& scene)
{
    std::mt19937 random(scene.seed);
    const cv::Size size = scene.size;
    const Figure f = FigureFor(size);
    DrawnPortrait out;
    out.matte.create(size, CV_32F);
    out.person.create(size, CV_8UC3);
    const cv::Mat strands = Strands(f, size, random);
    cv::Mat busy;
    if (scene.scenery != Scenery::Studio) {
        busy.create(size, CV_8UC3);
        DrawBusyScenery(busy, scene.scenery, random);
    }
    cv::Mat photo(size, CV_8UC3);
    cv::parallel_for_(cv::Range(0, size.height), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            float* m = out.matte.ptr<float>(y);
            cv::Vec3b* p = out.person.ptr<cv::Vec3b>(y);
            cv::Vec3b* o = photo.ptr<cv::Vec3b>(y);
            const uchar* s = strands.ptr<uchar>(y);
            for (int x = 0; x < size.width; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const double body = BodyAlpha(f, cx, cy);
                const double alpha = 1 - (1 - body) * (1 - s[x] / 255.0);
                const cv::Vec3f person = body > 0 ? PersonColourAt(f, cx, cy, cv::Vec3f(scene.jacket)) : cv::Vec3f(32, 36, 48);
                const cv::Vec3f behind = busy.empty() ? StudioAt(scene.backdrop, size, cx, cy) : cv::Vec3f(busy.at<cv::Vec3b>(y, x));
                m[x] = float(alpha);
                p[x] = cv::Vec3b(person);
                o[x] = cv::Vec3b(person * float(alpha) + behind * float(1 - alpha));
            }
        }
    });
    if (scene.noise > 0) {
        cv::Mat noise(size, CV_16SC3);
        cv::theRNG().state = scene.seed;
        cv::randn(noise, 0, scene.noise);
        cv::add(photo, noise, photo, cv::noArray(), CV_8UC3);
    }
    if (scene.jpegQuality > 0) {
        std::vector<uchar> file;
        cv::imencode(".jpg", photo, file, {cv::IMWRITE_JPEG_QUALITY, scene.jpegQuality});
        photo = cv::imdecode(file, cv::IMREAD_COLOR);
    }
    out.photo = QImage(size.width, size.height, QImage::Format_BGR888);
    for (int y = 0; y < size.height; ++y)
        std::copy_n(photo.ptr<uchar>(y), 3 * size.width, out.photo.scanLine(y));

    const auto at = [](cv::Point2d p) { return QPointF(p.x, p.y); };
    const cv::Point2d c = f.face.centre;
    const double rx = f.face.radii.x, ry = f.face.radii.y;
    out.face.leftEye = at({c.x - 0.42 * rx, c.y - 0.2 * ry});
    out.face.rightEye = at({c.x + 0.42 * rx, c.y - 0.2 * ry});
    out.face.chin = at({c.x, c.y + ry});
    for (int i = 0; i <= 16; ++i) {
        const double a = CV_PI * i / 16;
        out.face.jaw.append(at({c.x + rx * std::cos(a), c.y - 0.1 * ry + 1.1 * ry * std::sin(a)}));
    }
    return out;
}

cv::Mat TrueComposite(const DrawnPortrait& portrait, cv::Vec3b colour)
{
    cv::Mat out(portrait.matte.size(), CV_8UC3);
    const cv::Vec3f c(colour);
    cv::parallel_for_(cv::Range(0, out.rows), [&](const cv::Range& rows) {
        for (int y = rows.start; y < rows.end; ++y) {
            const float* m = portrait.matte.ptr<float>(y);
            const cv::Vec3b* p = portrait.person.ptr<cv::Vec3b>(y);
            cv::Vec3b* o = out.ptr<cv::Vec3b>(y);
            for (int x = 0; x < out.cols; ++x)
                o[x] = cv::Vec3b(cv::Vec3f(p[x]) * m[x] + c * (1 - m[x]));
        }
    });
    return out;
}

cv::Mat EdgeBand(const cv::Mat& matte, int width)
{
    const cv::Mat partial = (matte > 0.002f) & (matte < 0.998f);
    cv::Mat band;
    cv::dilate(partial, band, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(2 * width + 1, 2 * width + 1)));
    return band;
}
