#pragma once

#include "PrintQuality.h"

// The resampling every resize and free rotation uses, for the whole process:
// set by loading Main.cf (Configuration::loadMainSettings), Nearest until then.
void SetResampling(Resampling resampling);
[[nodiscard]] Resampling CurrentResampling();

// Sets the resampling for a scope and restores the previous one on leaving it.
class ScopedResampling {
public:
    explicit ScopedResampling(Resampling resampling)
        : previous_(CurrentResampling())
    {
        SetResampling(resampling);
    }
    ~ScopedResampling() { SetResampling(previous_); }
    ScopedResampling(const ScopedResampling&) = delete;
    ScopedResampling& operator=(const ScopedResampling&) = delete;

private:
    Resampling previous_;
};
