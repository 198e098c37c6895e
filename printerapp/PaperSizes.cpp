#include "PaperSizes.h"

#include <array>
#include <cstdlib>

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

const Paper& PaperFor(std::string_view name, int widthHundredthsMm, int lengthHundredthsMm)
{
    for (const Paper& paper : Table)
        if (name == paper.name)
            return paper;
    // Within a millimetre, either way up.
    const auto near = [](int a, int b) { return std::abs(a - b) <= 100; };
    for (const Paper& paper : Table)
        if ((near(widthHundredthsMm, paper.widthHundredthsMm) && near(lengthHundredthsMm, paper.lengthHundredthsMm)) ||
            (near(widthHundredthsMm, paper.lengthHundredthsMm) && near(lengthHundredthsMm, paper.widthHundredthsMm)))
            return paper;
    return Table[0];
}
