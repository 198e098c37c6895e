#include "OrientedExtent.h"

#include <algorithm>

bool IsPortrait(const QString& orientation)
{
    return orientation.toLower() == QLatin1String("portrait");
}

double OrientedWidth(double sideA, double sideB, const QString& orientation)
{
    return IsPortrait(orientation) ? std::min(sideA, sideB) : std::max(sideA, sideB);
}

double OrientedHeight(double sideA, double sideB, const QString& orientation)
{
    return IsPortrait(orientation) ? std::max(sideA, sideB) : std::min(sideA, sideB);
}
