#include "DigitalPhoto.h"

#include "Bitmap24.h"
#include "JpegEncoder.h"
#include "Resize.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

constexpr int PlainQuality = 90;
constexpr double MmPerInch = 25.4;

QImage CoverAndCut(const QImage& picture, QSize size)
{
    QImage scaled = picture.format() == Bitmap24Format ? picture : Bitmap24Copy(picture);
    const double factor = std::max(double(size.width()) / scaled.width(), double(size.height()) / scaled.height());
    const int width = std::max(size.width(), int(std::ceil(scaled.width() * factor)));
    const int height = std::max(size.height(), int(std::ceil(scaled.height() * factor)));
    ResizeBitmap(scaled, width, height);
    return scaled.copy((width - size.width()) / 2, (height - size.height()) / 2, size.width(), size.height());
}

// Encodings by quality, each made once.
class Encodings {
public:
    Encodings(QImage picture, int dotsPerInch) : picture_(std::move(picture)), dotsPerInch_(dotsPerInch) {}

    const QByteArray& at(int quality)
    {
        auto found = made_.find(quality);
        if (found == made_.end())
            found = made_.emplace(quality, EncodeJpeg(picture_, quality, {}, dotsPerInch_)).first;
        return found->second;
    }

private:
    QImage picture_;
    int dotsPerInch_;
    std::map<int, QByteArray> made_;
};

qint64 Distance(qint64 bytes, std::optional<qint64> minBytes, std::optional<qint64> maxBytes)
{
    if (minBytes && bytes < *minBytes)
        return *minBytes - bytes;
    if (maxBytes && bytes > *maxBytes)
        return bytes - *maxBytes;
    return 0;
}

} // namespace

DigitalTarget DigitalTargetFor(const TIDType& type)
{
    const IdRules& rules = type.Rules;
    const auto bytes = [](const std::optional<double>& kb) {
        return kb ? std::optional<qint64>(qint64(*kb * 1024)) : std::nullopt;
    };
    const int dotsPerInch = type.Width > 0 ? int(std::lround(rules.digitalWidth * MmPerInch / type.Width)) : 0;
    return {{rules.digitalWidth, rules.digitalHeight}, bytes(rules.digitalMinKb), bytes(rules.digitalMaxKb),
            rules.digitalQuality, dotsPerInch};
}

DigitalPhoto EncodeDigitalPhoto(const QImage& picture, const DigitalTarget& target)
{
    const std::optional<qint64>& minBytes = target.minBytes;
    const std::optional<qint64>& maxBytes = target.maxBytes;
    Encodings encodings(CoverAndCut(picture, target.size), target.dotsPerInch);
    if (!minBytes && !maxBytes) {
        const int quality = target.quality.value_or(PlainQuality);
        return {encodings.at(quality), quality, true};
    }
    // The highest quality whose file is no larger than the window's top.
    int low = 1, high = target.quality.value_or(100);
    if (maxBytes) {
        if (encodings.at(1).size() > *maxBytes) {
            high = 1;
        } else {
            while (low < high) {
                const int middle = (low + high + 1) / 2;
                if (encodings.at(middle).size() <= *maxBytes)
                    low = middle;
                else
                    high = middle - 1;
            }
        }
    }
    const int best = high;
    const QByteArray& chosen = encodings.at(best);
    if (Distance(chosen.size(), minBytes, maxBytes) == 0)
        return {chosen, best, true};
    // Nothing fits: the nearer of this quality and the next one up.
    int nearest = best;
    if (best < target.quality.value_or(100) && Distance(encodings.at(best + 1).size(), minBytes, maxBytes)
                          < Distance(chosen.size(), minBytes, maxBytes))
        nearest = best + 1;
    return {encodings.at(nearest), nearest, false};
}
