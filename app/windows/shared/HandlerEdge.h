#pragma once

#include "Messages.h"

#include <exception>
#include <new>

// Runs an event handler; an error it throws ends the operation with the error's
// text in a message, and the program goes on.
template <typename Handler>
void RunHandler(Handler&& handler)
{
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowMessage(QStringLiteral("内存不足，操作未完成。"));
    } catch (const std::exception& error) {
        ShowMessage(QString::fromUtf8(error.what()));
    }
}
