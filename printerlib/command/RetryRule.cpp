/*
 * Turns the transport's last error into a result code and decides, after a failed attempt, whether
 * withRetry goes round again.
 */
#include "RetryRule.h"

#include "CancelSignal.h"
#include "TASCSI.h"

#include <chrono>

uint32_t translateFailure(const Transport& transport, uint32_t session)
{
    switch (transport.getLastError(session)) {
    case 1: return TASCSI_ERROR_NO_RESOURCES;
    case 2: return TASCSI_ERROR_INVALID_ARGUMENT;
    case 4: return TASCSI_ERROR_NO_ANSWER;
    case 5: return TASCSI_ERROR_TRANSPORT_KIND5;
    case 6: return TASCSI_ERROR_TRANSPORT_KIND6;
    default: return TASCSI_ERROR_TRANSPORT;
    }
}

bool mayRetry(uint32_t code, int& attemptsLeft)
{
    if (attemptsLeft == 0 || ThreadCancelled())
        return false;
    // The code is tested only after this, so even one that ends the operation costs an attempt and
    // the wait.
    --attemptsLeft;
    if (!SleepUnlessCancelled(std::chrono::milliseconds(500)))
        return false;
    return code == TASCSI_ERROR_TRANSPORT || code == TASCSI_ERROR_REPLY_MISMATCH
        || code == TASCSI_ERROR_NO_ANSWER;
}
