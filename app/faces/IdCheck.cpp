#include "IdCheck.h"

#include "FaceRules.h"
#include "PrintResolution.h"

#include <algorithm>
#include <cmath>

namespace {

// Limits of the background's colour words, in 8-bit channel values.
constexpr int WhiteLowest = 225;
constexpr int WhiteSpread = 24;  // largest channel difference of white and light
constexpr int LightLuma = 170;
constexpr int LightSpread = 40;
constexpr int PaleBlueSpread = 90;
constexpr int ColourLead = 40;   // how far blue or red must lead the other channels
constexpr double BusyDeviation = 18;

QString Number(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

QString Unit(const QString& rule)
{
    if (rule == u"tilt" || rule == u"pose")
        return QStringLiteral("°");
    if (rule == u"exposure")
        return QStringLiteral("%");
    if (rule == u"resolution")
        return QStringLiteral(" 像素/mm");
    if (rule == u"eye_distance")
        return QStringLiteral(" 像素");
    for (const char* ratio : {"eyes_open", "mouth_closed", "sharpness", "lighting", "compression"})
        if (rule == QLatin1String(ratio))
            return {};
    return QStringLiteral(" mm");
}

QString Limit(double value)
{
    return QString::number(value, 'g', 4);
}

QString RangeText(const std::optional<double>& min, const std::optional<double>& max)
{
    if (min && max)
        return Limit(*min) + u'–' + Limit(*max);
    if (min)
        return u'≥' + Limit(*min);
    return u'≤' + Limit(max.value_or(0));
}

QString WordName(const QString& word)
{
    for (const Backdrop b : {Backdrop::White, Backdrop::Blue, Backdrop::Red, Backdrop::Light})
        if (word == BackdropWord(b))
            return BackdropName(b);
    return word == u"busy" ? QStringLiteral("杂乱") : QStringLiteral("其他");
}

struct Measured {
    double crownY, chinY, eyeY, faceWidth, tilt; // frame pixels and degrees
};

Measured Measure(const FaceFeatures& face, QSize photo, const FacePlacement& placement)
{
    const auto inFrame = [&](QPointF p) {
        return RenderedPoint(p, photo, placement.zoom, placement.rotation) + QPointF(placement.offset);
    };
    return {inFrame(face.crown()).y(), inFrame(face.chin()).y(), inFrame(face.eyeMid()).y(),
            face.faceWidth * placement.zoom, std::abs(face.tiltDegrees() - placement.rotation)};
}

} // namespace

bool BackdropAccepts(Backdrop wanted, const QString& seen)
{
    return seen == BackdropWord(wanted) || (wanted == Backdrop::Light && seen == u"white");
}

QString RuleCheck::readout() const
{
    if (!wanted.isEmpty())
        return label + u' ' + WordName(backdrop) + QStringLiteral("（") + WordName(wanted) + QStringLiteral("）");
    return label + u' ' + Number(value, decimals) + Unit(rule) + QStringLiteral("（") + RangeText(min, max)
        + QStringLiteral("）");
}

bool IdCheck::pass() const
{
    if (!face())
        return !hasRules;
    return std::all_of(rules.begin(), rules.end(), [](const RuleCheck& r) { return r.pass; });
}

QString IdCheck::failures() const
{
    QStringList lines;
    for (const RuleCheck& r : rules)
        if (!r.pass)
            lines << r.readout();
    return lines.join(u'\n');
}

bool HasPhotoRules(const IdRules& rules)
{
    return rules.headHeight.isSet() || rules.eyeLine.isSet() || rules.crownGap.isSet() || rules.chinGap.isSet()
        || rules.faceWidth.isSet() || rules.maxTilt || rules.background || rules.face != FaceLimits{};
}

QString BackgroundWord(const QImage& framed, double crownY)
{
    // Two patches in the top corners, above the crown where it is low enough.
    const int side = std::max(2, framed.width() / 8);
    const int top = std::clamp(int(crownY) - side - 2, 0, std::max(0, framed.height() - side));
    const QImage image = framed.convertToFormat(QImage::Format_RGB888);
    double sum[3] = {}, squares = 0;
    int count = 0;
    for (const int left : {1, framed.width() - side - 1})
        for (int y = top; y < std::min(framed.height(), top + side); ++y)
            for (int x = std::max(0, left); x < std::min(framed.width(), left + side); ++x) {
                const uchar* p = image.constScanLine(y) + 3 * x;
                for (int k = 0; k < 3; ++k)
                    sum[k] += p[k];
                squares += double(p[0]) * p[0] + double(p[1]) * p[1] + double(p[2]) * p[2];
                ++count;
            }
    if (count == 0)
        return QStringLiteral("other");
    const double r = sum[0] / count, g = sum[1] / count, b = sum[2] / count;
    const double variance = squares / count / 3 - (r * r + g * g + b * b) / 3;
    if (std::sqrt(std::max(0.0, variance)) > BusyDeviation)
        return QStringLiteral("busy");
    return ColourWord(r, g, b);
}

QString ColourWord(double r, double g, double b)
{
    const double lowest = std::min({r, g, b});
    const double spread = std::max({r, g, b}) - lowest;
    if (lowest >= WhiteLowest && spread <= WhiteSpread)
        return QStringLiteral("white");
    // Light grey, and the pale blue some authorities take beside white, are light.
    const bool paleBlue = b >= std::max(r, g) && spread <= PaleBlueSpread;
    if ((r + g + b) / 3 >= LightLuma && (spread <= LightSpread || paleBlue))
        return QStringLiteral("light");
    if (b >= std::max(r, g) + ColourLead / 2 && b >= r + ColourLead)
        return QStringLiteral("blue");
    if (r >= std::max(g, b) + ColourLead)
        return QStringLiteral("red");
    return QStringLiteral("other");
}

IdCheck CheckFramedFace(const FaceSearch& search, QSize photo, const FacePlacement& placement, const TIDType& type,
                        const QImage& framed)
{
    IdCheck check;
    check.faces = search.count;
    const IdRules& rules = type.Rules;
    check.hasRules = HasPhotoRules(rules);
    if (!check.face() || !check.hasRules)
        return check;
    check.crownSeen = search.face.crownFound;
    const Measured m = Measure(search.face, photo, placement);
    const double frameHeight = framed.height();
    const auto mm = [](double pixels) { return pixels / PixelsPerMm; };
    const auto add = [&](const char* name, const QString& label, double value, const MmRange& range) {
        if (range.isSet())
            check.rules.append({QString::fromLatin1(name), label, value, range.min, range.max, {}, {},
                                range.contains(value)});
    };
    add("head_height", QStringLiteral("头部高度"), mm(m.chinY - m.crownY), rules.headHeight);
    add("eye_line", QStringLiteral("眼线高度"), mm(frameHeight - m.eyeY), rules.eyeLine);
    add("crown_gap", QStringLiteral("头顶距上边"), mm(m.crownY), rules.crownGap);
    add("chin_gap", QStringLiteral("下巴距下边"), mm(frameHeight - m.chinY), rules.chinGap);
    add("face_width", QStringLiteral("脸宽"), mm(m.faceWidth), rules.faceWidth);
    if (rules.maxTilt)
        add("tilt", QStringLiteral("倾斜"), m.tilt, MmRange{std::nullopt, rules.maxTilt});
    if (rules.background) {
        const QString seen = BackgroundWord(framed, m.crownY);
        const QString wanted = BackdropWord(*rules.background);
        check.rules.append({QStringLiteral("background"), QStringLiteral("背景"), 0, std::nullopt, std::nullopt,
                            seen, wanted, BackdropAccepts(*rules.background, seen)});
    }
    return check;
}

IdCheck CheckFramedFace(const FaceSearch& search, const QImage& photo, const FacePlacement& placement,
                        const TIDType& type, const QImage& framed)
{
    IdCheck check = CheckFramedFace(search, photo.size(), placement, type, framed);
    if (check.face() && check.hasRules)
        check.rules << CheckFaceRules(photo, search.face, placement, framed.size(), type.Rules);
    return check;
}
