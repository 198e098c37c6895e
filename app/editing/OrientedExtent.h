#pragma once

#include <QString>

// "portrait" in any letter case; every other word counts as landscape.
[[nodiscard]] bool IsPortrait(const QString& orientation);

// The sides of a placement: a portrait one is taller than wide, any other one
// wider than tall.
[[nodiscard]] double OrientedWidth(double sideA, double sideB, const QString& orientation);
[[nodiscard]] double OrientedHeight(double sideA, double sideB, const QString& orientation);
