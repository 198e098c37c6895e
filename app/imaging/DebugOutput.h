#pragma once

#include <QImage>
#include <QString>

// Debug mode's English messages and its pictures in <WorkDir>/temp; silent
// and writing nothing when debug mode is off.
class DebugOutput {
public:
    DebugOutput() = default;
    DebugOutput(bool enabled, QString workDir) : enabled_(enabled), workDir_(std::move(workDir)) {}

    [[nodiscard]] bool enabled() const { return enabled_; }

    void message(const QString& text) const;
    // Writes <WorkDir>/temp/<name>.bmp as a 24-bit bitmap, replacing an older one.
    void picture(const QString& name, const QImage& bitmap) const;

    // Creates the temp folder at start; says so when it cannot.
    void prepareFolder() const;

private:
    bool enabled_ = false;
    QString workDir_;
};

// A ratio as debug messages write it: general format, up to 15 significant digits.
[[nodiscard]] inline QString DebugNumber(double value)
{
    return QString::number(value, 'g', 15);
}
