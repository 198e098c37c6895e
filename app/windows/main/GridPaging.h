#pragma once

// Paging of a grid of cells over a numbered list (items, pages and cells from 1).
struct GridPaging {
    int cellsPerPage;

    // The item shown in `cell` of `page`; it may lie beyond the list.
    [[nodiscard]] int itemAt(int page, int cell) const { return (page - 1) * cellsPerPage + cell; }
    [[nodiscard]] static bool hasPageBefore(int page) { return page >= 2; }
    [[nodiscard]] bool hasPageAfter(int page, int itemCount) const
    {
        return page * cellsPerPage < itemCount;
    }
    // The page a turn of the mouse wheel leads to: `notches` forward (negative:
    // back), kept within the pages there are.
    [[nodiscard]] int pageAfterWheel(int page, int itemCount, int notches) const
    {
        const int last = itemCount < 1 ? 1 : (itemCount - 1) / cellsPerPage + 1;
        const int to = page + notches;
        return to < 1 ? 1 : to > last ? last : to;
    }
};

inline constexpr GridPaging SourcePaging{9};
inline constexpr GridPaging TemplatePaging{12};
