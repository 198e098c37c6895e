#include "AdjustmentHistory.h"

#include <algorithm>

void AdjustmentHistory::reset(double photoZoom)
{
    groups_ = {};
    groups_[0].IsSet = true;
    groups_[1].IsSet = true;
    groups_[1].ZoomFactor = photoZoom;
    current_ = last_ = Start;
}

bool AdjustmentHistory::record(const Adjustment& change)
{
    if (!hasEffect(change))
        return false;
    StateGroup changed = groups_[std::size_t(current_ - 1)];
    changed.Move.reset();
    apply(changed, change);
    // Choosing the backdrop already in place is no change.
    if (change.kind == AdjustKind::Backdrop && changed == groups_[std::size_t(current_ - 1)])
        return false;
    if (current_ == Size) {
        std::shift_left(groups_.begin() + Start - 1, groups_.end(), 1);
        --current_;
    }
    groups_[std::size_t(current_)] = changed;
    last_ = ++current_;
    return true;
}

void AdjustmentHistory::undo()
{
    if (canUndo())
        --current_;
}

void AdjustmentHistory::redo()
{
    if (canRedo())
        ++current_;
}

bool AdjustmentHistory::hasEffect(const Adjustment& change)
{
    switch (change.kind) {
    case AdjustKind::BlackWhite:
    case AdjustKind::Colour:
    case AdjustKind::FacePlacement:
    case AdjustKind::Backdrop:
        return true;
    case AdjustKind::Zoom:
        return change.amount != 100;
    default:
        return change.amount != 0;
    }
}

void AdjustmentHistory::apply(StateGroup& group, const Adjustment& change)
{
    switch (change.kind) {
    case AdjustKind::Colour:
        group.RedSum += change.red;
        group.GreenSum += change.green;
        group.BlueSum += change.blue;
        break;
    case AdjustKind::Contrast:
        group.ContrastSum += change.amount;
        break;
    case AdjustKind::Brightness:
        group.BrightnessSum += change.amount;
        break;
    case AdjustKind::Rotation:
        group.RotationSum += change.amount;
        break;
    case AdjustKind::BlackWhite:
        group.BlackWhite = true;
        break;
    case AdjustKind::Zoom:
        group.ZoomFactor = change.amount * group.ZoomFactor / 100;
        if (change.from != change.to)
            group.Move = PhotoMove{change.from, change.to};
        break;
    case AdjustKind::FacePlacement:
        group.ZoomFactor = change.zoom;
        group.RotationSum = change.amount;
        group.Move = PhotoMove{change.from, change.to};
        break;
    case AdjustKind::Backdrop:
        group.Backdrop = change.backdrop;
        break;
    }
}
