#pragma once

#include "Adjustment.h"
#include "StateGroup.h"

#include <array>

// The adjustment history of one edit: 50 numbered entries, each the totals after
// one more change. Entry 1 is the untouched source, entry 2 the slot's fitted
// placement, where an edit starts; Undo never goes below it.
class AdjustmentHistory {
public:
    static constexpr int Size = 50;
    static constexpr int Start = 2;

    // A new edit of a photo the slot shows at `photoZoom`.
    void reset(double photoZoom);

    // Records a change that has an effect as the next entry, dropping any
    // entries an Undo left after the current one; returns whether it did. A
    // change past the last entry folds the oldest change into entry 2, so
    // nothing is lost and Undo still reaches back to the start.
    bool record(const Adjustment& change);

    [[nodiscard]] bool canUndo() const { return current_ > Start; }
    [[nodiscard]] bool canRedo() const { return current_ < last_; }
    void undo();
    void redo();
    // Back to entry 2; the later entries stay for Redo.
    void backToStart() { current_ = Start; }

    [[nodiscard]] int currentGroup() const { return current_; }
    [[nodiscard]] int lastGroup() const { return last_; }
    [[nodiscard]] const StateGroup& current() const { return group(current_); }
    // Entry n, from 1.
    [[nodiscard]] const StateGroup& group(int n) const { return groups_[std::size_t(n - 1)]; }

private:
    [[nodiscard]] static bool hasEffect(const Adjustment& change);
    static void apply(StateGroup& group, const Adjustment& change);

    std::array<StateGroup, Size> groups_{};
    int current_ = Start;
    int last_ = Start;
};
