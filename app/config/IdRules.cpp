#include "IdRules.h"

#include "IniFile.h"

#include <cmath>

namespace {

// No printed ID photo, and no digital one, comes near these.
constexpr double MaxMm = 1000;
constexpr double MaxDegrees = 90;
constexpr int MaxPixels = 20000;
constexpr double MaxKb = 1024 * 1024;
constexpr double MaxRatio = 100;
constexpr double MaxPercent = 100;

struct Reader {
    const IniFile& ini;
    const QString& section;
    const QString& desc;
    QStringList& findings;

    void note(const QString& key, const QString& value) const
    {
        findings << QStringLiteral("错误：照片类型\"%1\"的%2配置有误：%3，此规则未读取。").arg(desc, key, value);
    }

    // A number in [0, limit]; nothing when the key is missing or its value is wrong.
    [[nodiscard]] std::optional<double> number(const QString& key, double limit) const
    {
        const QString text = ini.readText(section, key, {}).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < 0 || value > limit) {
            note(key, text);
            return std::nullopt;
        }
        return value;
    }

    [[nodiscard]] MmRange range(const QString& name, double limit = MaxMm) const
    {
        MmRange range{number(name + QStringLiteral("_MIN"), limit), number(name + QStringLiteral("_MAX"), limit)};
        if (range.min && range.max && *range.min > *range.max) {
            findings << QStringLiteral("错误：照片类型\"%1\"的%2_MIN大于%2_MAX，此规则未读取。").arg(desc, name);
            return {};
        }
        return range;
    }

    // The face's limits: a type's own where set, the defaults elsewhere.
    [[nodiscard]] FaceLimits faceLimits() const
    {
        FaceLimits limits;
        const auto set = [&](const char* key, double& value, double limit) {
            value = number(QString::fromLatin1(key), limit).value_or(value);
        };
        set("EYES_OPEN_MIN", limits.eyesOpenMin, MaxRatio);
        set("MOUTH_OPEN_MAX", limits.mouthOpenMax, MaxRatio);
        set("POSE_MAX", limits.poseMax, MaxDegrees);
        set("SHARPNESS_MIN", limits.sharpnessMin, MaxPercent);
        set("LIGHTING_MIN", limits.lightingMin, MaxRatio);
        set("COMPRESSION_MAX", limits.compressionMax, MaxRatio);
        set("FACE_MARGIN_MIN", limits.faceMarginMin, MaxMm);
        set("RESOLUTION_MIN", limits.resolutionMin, MaxPixels);
        set("EYE_DISTANCE_MIN", limits.eyeDistanceMin, MaxPixels);
        const MmRange exposure = range(QStringLiteral("EXPOSURE"), MaxPercent);
        limits.exposure = {exposure.min.value_or(*limits.exposure.min), exposure.max.value_or(*limits.exposure.max)};
        if (*limits.exposure.min > *limits.exposure.max) {
            findings << QStringLiteral("错误：照片类型\"%1\"的EXPOSURE_MIN大于EXPOSURE_MAX，此规则取默认值。").arg(desc);
            limits.exposure = FaceLimits{}.exposure;
        }
        return limits;
    }

    [[nodiscard]] std::optional<Backdrop> backdrop() const
    {
        const QString key = QStringLiteral("BACKGROUND");
        const QString text = ini.readText(section, key, {}).trimmed();
        const QString word = text.toLower();
        if (word.isEmpty() || word == u"any")
            return std::nullopt;
        for (const Backdrop b : {Backdrop::White, Backdrop::Blue, Backdrop::Red, Backdrop::Light})
            if (word == BackdropWord(b))
                return b;
        note(key, text);
        return std::nullopt;
    }

    [[nodiscard]] std::optional<int> quality() const
    {
        const QString key = QStringLiteral("DIGITAL_QUALITY");
        const std::optional<double> value = number(key, 100);
        if (value && (*value < 1 || *value != std::floor(*value))) {
            note(key, QString::number(*value));
            return std::nullopt;
        }
        return value ? std::optional<int>(int(*value)) : std::nullopt;
    }

    // The digital size: whole pixels, both or neither.
    void digitalSize(IdRules& rules) const
    {
        const std::optional<double> width = number(QStringLiteral("DIGITAL_WIDTH"), MaxPixels);
        const std::optional<double> height = number(QStringLiteral("DIGITAL_HEIGHT"), MaxPixels);
        if (!width && !height)
            return;
        if (!width || !height || *width < 1 || *height < 1 || *width != std::floor(*width)
            || *height != std::floor(*height)) {
            findings << QStringLiteral("错误：照片类型\"%1\"的电子照尺寸DIGITAL_WIDTH、DIGITAL_HEIGHT配置有误，此规则未读取。")
                            .arg(desc);
            return;
        }
        rules.digitalWidth = int(*width);
        rules.digitalHeight = int(*height);
    }
};

} // namespace

IdRules ReadIdRules(const IniFile& ini, const QString& section, const QString& desc, QStringList& findings)
{
    const Reader read{ini, section, desc, findings};
    IdRules rules;
    rules.headHeight = read.range(QStringLiteral("HEAD_HEIGHT"));
    rules.eyeLine = read.range(QStringLiteral("EYE_LINE"));
    rules.crownGap = read.range(QStringLiteral("CROWN_GAP"));
    rules.chinGap = read.range(QStringLiteral("CHIN_GAP"));
    rules.faceWidth = read.range(QStringLiteral("FACE_WIDTH"));
    rules.maxTilt = read.number(QStringLiteral("MAX_TILT"), MaxDegrees);
    rules.background = read.backdrop();
    rules.face = read.faceLimits();
    read.digitalSize(rules);
    rules.digitalMinKb = read.number(QStringLiteral("DIGITAL_MIN_KB"), MaxKb);
    rules.digitalMaxKb = read.number(QStringLiteral("DIGITAL_MAX_KB"), MaxKb);
    rules.digitalQuality = read.quality();
    if (rules.digitalMinKb && rules.digitalMaxKb && *rules.digitalMinKb > *rules.digitalMaxKb) {
        findings << QStringLiteral("错误：照片类型\"%1\"的DIGITAL_MIN_KB大于DIGITAL_MAX_KB，此规则未读取。").arg(desc);
        rules.digitalMinKb.reset();
        rules.digitalMaxKb.reset();
    }
    return rules;
}

QString BackdropWord(Backdrop backdrop)
{
    switch (backdrop) {
    case Backdrop::White:
        return QStringLiteral("white");
    case Backdrop::Blue:
        return QStringLiteral("blue");
    case Backdrop::Red:
        return QStringLiteral("red");
    case Backdrop::Light:
        return QStringLiteral("light");
    }
    return {};
}

QString BackdropName(Backdrop backdrop)
{
    switch (backdrop) {
    case Backdrop::White:
        return QStringLiteral("白色");
    case Backdrop::Blue:
        return QStringLiteral("蓝色");
    case Backdrop::Red:
        return QStringLiteral("红色");
    case Backdrop::Light:
        return QStringLiteral("浅色");
    }
    return {};
}
