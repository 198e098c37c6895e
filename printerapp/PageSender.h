#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <functional>

// How a page's trip through the library ended.
struct PageOutcome {
    uint32_t failure = 0;   // the library's code of the first failure, 0 when none
    uint32_t detail = 0;    // TA_GetLastError's detailed code for it
    bool cancelled = false; // a cancel reached the library
};

// What the printer is given for one page.
struct PageOrder {
    uint32_t paperCode = 0;
    int copies = 1;
};

// Prints `page` (8-bit RGB, the paper's pixel size) on the open printer as
// the desktop program does: settings, a packed DIB in a global block, the
// library's job thread reporting through its callback. `cancelRequested` is
// asked while the job runs; once it says yes the job is cancelled. Closes
// the printer before the block is freed, since the job reads it until then.
[[nodiscard]] PageOutcome SendPage(uint32_t printer, const cv::Mat& page, const PageOrder& order,
                                   const std::function<bool()>& cancelRequested);
