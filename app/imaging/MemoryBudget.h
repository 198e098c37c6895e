#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <mutex>

// Bytes that threads take before a large allocation and give back after it, so
// that together they never hold more than the budget. A request larger than the
// whole budget waits until it is alone.
class MemoryBudget {
public:
    explicit MemoryBudget(qint64 bytes) : total_(bytes), free_(bytes) {}

    // Blocks until the bytes are free; returns what was taken (at most the budget).
    [[nodiscard]] qint64 take(qint64 bytes);
    void giveBack(qint64 taken);

private:
    const qint64 total_;
    qint64 free_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

// Takes from a budget for its lifetime.
class BudgetShare {
public:
    BudgetShare(MemoryBudget& budget, qint64 bytes) : budget_(budget), taken_(budget.take(bytes)) {}
    ~BudgetShare() { budget_.giveBack(taken_); }
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;

private:
    MemoryBudget& budget_;
    qint64 taken_;
};
