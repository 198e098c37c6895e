/*
 * Reads the ranges that say which commands or replies a fault hits. Both ends must be whole
 * positive decimal numbers, because counting starts at 1 and a first of 0 marks an empty range.
 */
#include "Faults.h"

#include <charconv>
#include <limits>

namespace mv820emu {

namespace {

std::optional<uint32_t> parseNumber(std::string_view text)
{
    uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value == 0)
        return std::nullopt;
    return value;
}

}  // namespace

Range Range::from(uint32_t first)
{
    return {first, std::numeric_limits<uint32_t>::max()};
}

std::optional<Range> Range::parse(std::string_view text)
{
    const size_t dash = text.find('-');
    const std::optional<uint32_t> first = parseNumber(text.substr(0, dash));
    if (!first)
        return std::nullopt;
    if (dash == std::string_view::npos)
        return Range{*first, *first};
    // "3-" runs to the largest 32-bit number, "3" covers just 3, and "5-3" is refused.
    if (dash + 1 == text.size())
        return from(*first);
    const std::optional<uint32_t> last = parseNumber(text.substr(dash + 1));
    if (!last || *last < *first)
        return std::nullopt;
    return Range{*first, *last};
}

}  // namespace mv820emu
