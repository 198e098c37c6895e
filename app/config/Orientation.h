#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>

// Orientation words are compared lower-cased; every word but "portrait" is landscape.
[[nodiscard]] inline bool IsPortrait(const QString& word)
{
    return word.toLower() == u"portrait";
}

// The extent of a w x h size on the page: a portrait placement is taller than
// wide, any other placement wider than tall.
[[nodiscard]] inline int32_t OrientedWidth(int32_t a, int32_t b, const QString& word)
{
    return IsPortrait(word) ? std::min(a, b) : std::max(a, b);
}

[[nodiscard]] inline int32_t OrientedHeight(int32_t a, int32_t b, const QString& word)
{
    return IsPortrait(word) ? std::max(a, b) : std::min(a, b);
}
