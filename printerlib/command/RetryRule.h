#pragma once

#include "Transport.h"

#include <cstdint>

// The result code of the last failure the transport reports for `session`
// (0 outside a session).
uint32_t translateFailure(const Transport& transport, uint32_t session);

// After a failed attempt with `code`: waits 500 ms and returns true when the
// operation should try again; false when it ends with `code`. Each operation
// starts with attemptsLeft = 3, so it makes at most four attempts. On the
// thread of a cancelled job it tries nothing again and the wait ends at once.
bool mayRetry(uint32_t code, int& attemptsLeft);

// Runs `attempt` (returning a result code) under the retry rule.
template <typename Attempt>
uint32_t withRetry(Attempt attempt)
{
    int attemptsLeft = 3;
    uint32_t code;
    while ((code = attempt()) != 0 && mayRetry(code, attemptsLeft)) {
    }
    return code;
}
