#include "ZoomBound.h"

#include <algorithm>
#include <cmath>

double MaxZoomFactor(QSize source)
{
    if (source.isEmpty())
        return std::numeric_limits<double>::infinity();
    const double pixels = double(source.width()) * double(source.height());
    return std::sqrt(double(MaxRenderedPixels) / pixels);
}

int MaxZoomPercent(QSize source, double current)
{
    const double factor = MaxZoomFactor(source);
    if (!std::isfinite(factor) || current <= 0)
        return UnboundedZoomPercent;
    // Truncated, so the step never passes the bound.
    const double percent = std::floor(100.0 * factor / current);
    return percent >= double(UnboundedZoomPercent) ? UnboundedZoomPercent
                                                   : std::max(100, int(percent));
}
