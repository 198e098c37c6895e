#pragma once

// What the photo printer is doing at this moment, asked through MV820API
// while no print of ours runs.
enum class PrinterNow {
    Unknown,  // none found, or it did not answer
    Idle,     // ready, or busy with something other than printing
    Printing, // a page is coming out
};

[[nodiscard]] PrinterNow AskPrinterNow();
