#include "PaperSizes.h"

#include <array>

namespace {

// The borderless rows of the library's paper table that have a standard name.
constexpr std::array<Paper, 3> Table = {{
    {"na_index-4x6_4x6in", 10160, 15240, 0x00000C00, 1842, 1268},
    {"na_4x5_4x5in", 10160, 12700, 0x00000A00, 1500, 1268},
    {"oe_photo-l_3.5x5in", 8890, 12700, 0x00000400, 1500, 1134},
}};

} // namespace

std::span<const Paper> Papers()
{
    return Table;
}

const Paper& PaperNamed(std::string_view name)
{
    for (const Paper& paper : Table)
        if (name == paper.name)
            return paper;
    return Table[0];
}
