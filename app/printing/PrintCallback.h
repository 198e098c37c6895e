#pragma once

#include "MV820API.h"

#include <chrono>

class PrintProgress;

// The progress callback handed to TA_SendImageAndPrint. It runs on the
// library's job thread, so it never touches a widget and never waits: it
// queues its texts ("myPrintCallBack called", and "出错了：" with the code on
// a failure) to the user-interface thread, which shows them in order once
// it is free. While a progress model is set, its reports go there instead.
void myPrintCallBack(uint32_t printer, PrinterStatus* status, uint32_t code);

// The callback carries no context of ours, so the model is process-wide. Set
// it before the job starts and clear it only after TA_ClosePrinter has returned.
void SetPrintProgressTarget(PrintProgress* progress);

// Waits until the job watched by the progress model reports its end (the
// print ended or was cancelled, or a failure), or has been silent for
// `silence`: TA_ClosePrinter stops the reports, so it must come after them.
// A job that ends without a word is silent for good.
void WaitForJobEnd(std::chrono::milliseconds silence);
