/*
 * Drives the editor's undo history, a numbered row of StateGroups in which an entry holds the
 * running totals and not a single change. Entry 1 is neutral, and entry 2 is where an edit starts
 * and the furthest that Undo goes back. record() makes the next entry from the current one plus
 * the change, while Undo and Redo only move the current number. The tests call reset() first, as
 * it sets the starting zoom.
 */
#include "AdjustmentHistory.h"

#include <gtest/gtest.h>

namespace {

Adjustment Change(AdjustKind kind, int amount)
{
    // The three zeros are the red, green and blue amounts.
    return {kind, amount, 0, 0, 0};
}

TEST(AdjustmentHistory, AnEditStartsAtEntry2WithTheSlotsZoom)
{
    AdjustmentHistory history;
    history.reset(0.548);
    EXPECT_EQ(history.currentGroup(), 2);
    EXPECT_TRUE(history.group(1).IsSet);
    EXPECT_DOUBLE_EQ(history.group(1).ZoomFactor, 1.0);
    EXPECT_DOUBLE_EQ(history.current().ZoomFactor, 0.548);
    EXPECT_FALSE(history.group(3).IsSet);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
}

TEST(AdjustmentHistory, ChangesWithoutEffectAreNotRecorded)
{
    AdjustmentHistory history;
    history.reset(1.0);
    EXPECT_FALSE(history.record(Change(AdjustKind::Brightness, 0)));
    EXPECT_FALSE(history.record(Change(AdjustKind::Zoom, 100)));
    EXPECT_FALSE(history.record(Change(AdjustKind::Rotation, 0)));
    EXPECT_EQ(history.currentGroup(), 2);
    // A colour change of three zeros counts as a change, and so does a second greyscale, so entry
    // 2 plus three records gives 5.
    EXPECT_TRUE(history.record({AdjustKind::Colour, 0, 0, 0, 0}));
    EXPECT_TRUE(history.record(Change(AdjustKind::BlackWhite, 0)));
    EXPECT_TRUE(history.record(Change(AdjustKind::BlackWhite, 0)));
    EXPECT_EQ(history.currentGroup(), 5);
}

TEST(AdjustmentHistory, AmountsAreSummedAndZoomsMultiplied)
{
    AdjustmentHistory history;
    history.reset(0.5);
    history.record(Change(AdjustKind::Contrast, 5));
    history.record(Change(AdjustKind::Zoom, 110));
    history.record(Change(AdjustKind::Rotation, 30));
    history.record(Change(AdjustKind::Contrast, 5));
    history.record(Change(AdjustKind::Zoom, 110));
    history.record(Change(AdjustKind::Rotation, 30));
    history.record({AdjustKind::Colour, 0, 15, 15, 0});
    history.record(Change(AdjustKind::Brightness, -7));
    history.record({AdjustKind::Colour, 0, 1, -2, 3});
    StateGroup expected;
    expected.IsSet = true;
    expected.ContrastSum = 10;
    expected.BrightnessSum = -7;
    expected.RedSum = 16;
    expected.GreenSum = 13;
    expected.BlueSum = 3;
    expected.RotationSum = 60;
    // The zoom is taken from the result so that this comparison covers the other fields; the
    // product 0.5 * 1.1 * 1.1 = 0.605 is checked below with a tolerance for floating-point
    // rounding.
    expected.ZoomFactor = history.current().ZoomFactor;
    EXPECT_EQ(history.current(), expected);
    EXPECT_NEAR(history.current().ZoomFactor, 0.5 * 1.21, 1e-12);
}

TEST(AdjustmentHistory, UndoAndRedoStayWithinTheRecordedEntries)
{
    AdjustmentHistory history;
    history.reset(1.0);
    for (int amount : {10, 20, 30})
        history.record(Change(AdjustKind::Brightness, amount));
    ASSERT_EQ(history.currentGroup(), 5);
    EXPECT_FALSE(history.canRedo());
    history.redo();
    EXPECT_EQ(history.currentGroup(), 5);
    // Only three of the five calls can move; the rest must stop at entry 2.
    for (int n = 0; n < 5; ++n)
        history.undo();
    EXPECT_EQ(history.currentGroup(), 2);
    EXPECT_FALSE(history.canUndo());
    history.redo();
    history.redo();
    // Two steps forward reach entry 4, whose total is 10 + 20.
    EXPECT_EQ(history.current().BrightnessSum, 30);

    // A change after an Undo drops what came after the current entry.
    history.record(Change(AdjustKind::Contrast, 5));
    EXPECT_EQ(history.currentGroup(), 5);
    EXPECT_EQ(history.lastGroup(), 5);
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.current().BrightnessSum, 30);
    EXPECT_EQ(history.current().ContrastSum, 5);

    // Back to the start keeps the later entries for Redo.
    history.backToStart();
    EXPECT_TRUE(history.canRedo());
    EXPECT_EQ(history.current().BrightnessSum, 0);
}

TEST(AdjustmentHistory, The49thChangeFoldsTheOldestIntoEntry2)
{
    AdjustmentHistory history;
    history.reset(1.0);
    for (int n = 1; n <= 48; ++n)
        history.record(Change(AdjustKind::Brightness, n));
    // Entries 3 to 50 now hold the 48 changes, so the history is full. Each of the next two
    // records merges the oldest change into entry 2, which ends with 1 + 2 = 3, while the current
    // total goes on to 1275.
    ASSERT_EQ(history.currentGroup(), AdjustmentHistory::Size);
    history.record(Change(AdjustKind::Brightness, 49));
    history.record(Change(AdjustKind::Brightness, 50));
    EXPECT_EQ(history.currentGroup(), AdjustmentHistory::Size);
    EXPECT_EQ(history.current().BrightnessSum, 50 * 51 / 2);
    EXPECT_EQ(history.group(2).BrightnessSum, 1 + 2);
    EXPECT_EQ(history.group(1).BrightnessSum, 0);
    while (history.canUndo())
        history.undo();
    EXPECT_EQ(history.currentGroup(), 2);
    EXPECT_EQ(history.current().BrightnessSum, 3);
}

} // namespace
