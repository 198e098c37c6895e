#include "ResamplingChoice.h"

#include <atomic>

namespace {

std::atomic<Resampling> chosen{Resampling::Nearest};

} // namespace

void SetResampling(Resampling resampling)
{
    chosen.store(resampling, std::memory_order_relaxed);
}

Resampling CurrentResampling()
{
    return chosen.load(std::memory_order_relaxed);
}
