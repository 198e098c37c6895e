// A session's faults: which command or reply they hit.
#include "Link.h"
#include "PrinterBlocks.h"

#include <gtest/gtest.h>

using namespace emulator_test;
using mv820emu::Faults;
using mv820emu::FaultSetup;
using mv820emu::Link;
using mv820emu::Printer;
using mv820emu::Range;

namespace {

// Plays host sessions against an emulated printer and checks which replies the configured faults
// spoil, withhold or cut off. Each test gives a Link the fixture's printer and a Faults object,
// sends blocks through command() and, where the command has one, a data phase through data(). The
// outcome is then read from reply(), which is null while there is nothing to answer, or drained
// with takeData(). All commands carry the same time, so no printing progress enters the results.
struct LinkTest : ::testing::Test {
    Printer printer{mv820emu::PrinterSetup{}};
    Printer::Clock::time_point now = Printer::Clock::now();
};

TEST_F(LinkTest, ReplyComesAgainUntilTheNextCommand)
{
    Faults faults;
    Link link(printer, faults);
    EXPECT_EQ(link.reply(), nullptr) << "no command, no reply";
    ASSERT_TRUE(link.command(kTestUnitReady, now));
    ASSERT_NE(link.reply(), nullptr);
    const Bytes first = *link.reply();
    EXPECT_EQ(*link.reply(), first);

    // The WRITE must drop the earlier reply at once, or a host would take the old answer for this
    // command's.
    const Bytes write = writeBlock(1, 1);
    ASSERT_TRUE(link.command(write, now));
    EXPECT_EQ(link.reply(), nullptr) << "WRITE answers after its data phase";
    link.data(dataPhase(write, {9}), now);
    ASSERT_NE(link.reply(), nullptr);
    EXPECT_EQ(link.reply()->size(), 22u);
}

TEST_F(LinkTest, FaultsHitTheirCommandsAndReplies)
{
    FaultSetup setup;
    setup.badCheck = Range{2, 2};
    setup.silent = Range::from(4);
    setup.sense = mv820emu::Sense{0x90, 0x00};
    setup.senseAt = Range{3, 3};
    setup.disconnectAt = 6;
    Faults faults(setup);
    Link link(printer, faults);

    const struct {
        bool replied;
        bool checkRight;
        // One row per command: the second reply has a wrong check byte, the third carries sense
        // 0x90, and the fourth and fifth stay unanswered but still count, which makes the next
        // command the sixth.
        uint8_t senseKey;
    } expected[] = {{true, true, 0}, {true, false, 0}, {true, true, 0x90}, {false, false, 0},
                    {false, false, 0}};
    for (const auto& e : expected) {
        ASSERT_TRUE(link.command(kTestUnitReady, now));
        const Bytes* reply = link.reply();
        ASSERT_EQ(reply != nullptr, e.replied);
        if (reply) {
            EXPECT_EQ(mv820emu::sum(*reply) == 0, e.checkRight);
            EXPECT_EQ((*reply)[8], e.senseKey);
        }
    }
    EXPECT_FALSE(link.command(kTestUnitReady, now)) << "the sixth command closes the link";
}

TEST_F(LinkTest, CountsRunOverAllSessions)
{
    FaultSetup setup;
    setup.badCheck = Range{2, 2};
    // Both links share this object, so the second session's first command is number two and gets
    // the bad check byte.
    Faults faults(setup);
    Link first(printer, faults);
    Link second(printer, faults);
    ASSERT_TRUE(first.command(kTestUnitReady, now));
    ASSERT_TRUE(second.command(kTestUnitReady, now));
    EXPECT_EQ(mv820emu::sum(*first.reply()), 0);
    EXPECT_NE(mv820emu::sum(*second.reply()), 0);
}

TEST_F(LinkTest, DataPhaseWithoutItsCommandIsIgnored)
{
    Faults faults;
    Link link(printer, faults);
    link.data(Bytes{1, 2, 3}, now);
    EXPECT_EQ(link.reply(), nullptr);
}

TEST_F(LinkTest, ControlReplyDataIsTakenInPieces)
{
    Faults faults;
    Link link(printer, faults);
    const Bytes block = controlBlock(4);
    ASSERT_TRUE(link.command(block, now));
    link.data(dataPhase(block, {1, 2, 3, 4}), now);
    EXPECT_EQ(link.takeData(3), (Bytes{1, 2, 3}));
    // Four data bytes and one check byte make five; three are gone, so asking for ten yields two.
    EXPECT_EQ(link.takeData(10).size(), 2u) << "the fourth byte and the check byte";
    EXPECT_TRUE(link.takeData(1).empty());
}

}  // namespace
