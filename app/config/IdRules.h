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
