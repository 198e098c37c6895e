#pragma once

#include "MV820API.h"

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
