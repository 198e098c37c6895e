#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class IniFile;

// A measured range on the printed photo; either end may be open.
struct MmRange {
    std::optional<double> min;
    std::optional<double> max;

    [[nodiscard]] bool isSet() const { return min || max; }
    [[nodiscard]] bool contains(double value) const
    {
        return (!min || value >= *min) && (!max || value <= *max);
    }
    bool operator==(const MmRange&) const = default;
};

// The backdrop an ID type asks for; `light` also takes white.
enum class Backdrop { White, Blue, Red, Light };

// Limits of what the face itself shows, each checked with its default unless
// a type sets its own. Ratios and percentages as the face quality measures
// give them; figures from altered copies of a real portrait.
struct FaceLimits {
    double eyesOpenMin = 0.15;     // eye aspect ratio of the less open eye; closed lids give under 0.1
    double mouthOpenMax = 0.1;     // inner lips apart over the eyes' distance; closed lips give about 0
    // Yaw and pitch, degrees. Yaw holds to about 2; pitch leans on where the
    // nose tip sits, which differs between people by as much as 8.
    double poseMax = 15;
    double sharpnessMin = 10;      // a sharp face gives about 20, a blur of 1.5 pixels 6
    double lightingMin = 0.7;      // darker cheek over brighter
    MmRange exposure{20, 90};      // the face's mean brightness, percent of white
    double compressionMax = 1.25;  // block grid contrast; JPEG quality 50 gives 1.09, 15 gives 1.29
    double faceMarginMin = 0;      // mm from the face to the edge of the picture
    double resolutionMin = 4.5;    // the photo's own pixels per mm on the print; 34 pixels between the eyes give about 4.2
    double eyeDistanceMin = 60;    // pixels between the eyes on the digital photo

    bool operator==(const FaceLimits&) const = default;
};

// An authority's measurable rules for one ID type, in millimetres on the
// printed photo unless said; a rule left out is not checked.
struct IdRules {
    MmRange headHeight; // chin to crown
    MmRange eyeLine;    // eye line above the bottom edge
    MmRange crownGap;   // top edge to crown
    MmRange chinGap;    // chin to bottom edge
    MmRange faceWidth;
    std::optional<double> maxTilt; // degrees
    std::optional<Backdrop> background;
    FaceLimits face;
    // The digital photo: its size in pixels and its file's size window in KB
    // (1024 bytes); no size, no digital photo.
    int digitalWidth = 0;
    int digitalHeight = 0;
    std::optional<double> digitalMinKb;
    std::optional<double> digitalMaxKb;
    std::optional<int> digitalQuality; // the JPEG quality the authority gives, 1-100

    [[nodiscard]] bool hasDigital() const { return digitalWidth > 0 && digitalHeight > 0; }
    bool operator==(const IdRules&) const = default;
};

// The rules of section `section` of IDType.cf (type `desc`). A value that does
// not parse, or a range whose ends are crossed, is left out and noted in `findings`.
[[nodiscard]] IdRules ReadIdRules(const IniFile& ini, const QString& section, const QString& desc,
                                  QStringList& findings);

// The key word of a backdrop as IDType.cf writes it, and the operator's name for it.
[[nodiscard]] QString BackdropWord(Backdrop backdrop);
[[nodiscard]] QString BackdropName(Backdrop backdrop);
