/*
 * Checks how a list of command line arguments becomes an EmulatorOptions value. parseOptions()
 * gives either the options or nothing plus an error text; the helper parsed() serves the cases
 * that must succeed, while the mistakes call parseOptions() directly. Options such as --sense-at
 * and --bad-check take a Range, whose own parsing is tested at the end.
 */
#include "EmulatorOptions.h"

#include <gtest/gtest.h>

using mv820emu::EmulatorOptions;
using mv820emu::parseOptions;
using mv820emu::Range;

namespace {

EmulatorOptions parsed(const std::vector<std::string>& arguments)
{
    std::string error;
    const auto options = parseOptions(arguments, error);
    EXPECT_TRUE(options) << error;
    // A failed parse is reported above without ending the test, so defaults are handed back here
    // instead of reading an empty optional.
    return options.value_or(EmulatorOptions{});
}

TEST(EmulatorOptionsTest, DefaultsComeFromTheBuild)
{
    const EmulatorOptions options = parsed({});
    EXPECT_EQ(options.vendorId, MV820_USB_VENDOR_ID);
    EXPECT_EQ(options.productId, MV820_USB_PRODUCT_ID);
    EXPECT_EQ(options.printer.media.code, 1220);
    EXPECT_EQ(options.printer.media.mode, 0);
    EXPECT_EQ(options.printer.serial, "mv820") << "the serial follows the name";
    // This holds only when no --serial is given: the next test names p1 and still gets serial S.
    EXPECT_EQ(parsed({"--name", "left"}).printer.serial, "left");
}

TEST(EmulatorOptionsTest, ReadsEveryOption)
{
    const EmulatorOptions o = parsed(
        {"--socket-dir", "/tmp/x", "--name=p1", "--vendor-name", "V", "--product-name", "P",
         "--description", "D", "--serial", "S", "--vendor-id", "0x1234", "--product-id", "42",
         "--selectors", "2,5", "--media", "1220:3", "--print-time", "50", "--output", "out",
         "--sense", "0xB0:0x30", "--sense-at", "3-", "--bad-check", "2-4", "--no-reply", "7",
         "--disconnect-at", "9", "--slow", "1000", "--verbose"});
    EXPECT_EQ(o.socketFolder, "/tmp/x");
    EXPECT_EQ(o.name, "p1");
    EXPECT_EQ(o.printer.vendorName, "V");
    EXPECT_EQ(o.printer.productName, "P");
    EXPECT_EQ(o.description, "D");
    EXPECT_EQ(o.printer.serial, "S");
    EXPECT_EQ(o.vendorId, 0x1234);
    EXPECT_EQ(o.productId, 42);
    // Bits 2 and 5 stand for the two selectors given; bit 0 is set as well although it was not
    // listed.
    EXPECT_EQ(o.selectorMask, 0b100101u);
    EXPECT_EQ(o.printer.media.code, 1220);
    EXPECT_EQ(o.printer.media.mode, 3);
    EXPECT_EQ(o.printer.printTime, std::chrono::milliseconds(50));
    EXPECT_EQ(o.printer.outputFolder, "out");
    EXPECT_EQ(o.faults.sense, (mv820emu::Sense{0xB0, 0x30}));
    // The open range 3- has no upper end, so 1000 is in it and 2 is not; the closed 2-4 includes
    // its last number.
    EXPECT_TRUE(o.faults.senseAt.contains(1000) && !o.faults.senseAt.contains(2));
    EXPECT_TRUE(o.faults.badCheck.contains(4) && !o.faults.badCheck.contains(5));
    EXPECT_TRUE(o.faults.silent.contains(7) && !o.faults.silent.contains(8));
    EXPECT_EQ(o.faults.disconnectAt, 9u);
    EXPECT_EQ(o.bytesPerSecond, 1000u);
    EXPECT_TRUE(o.verbose);
    EXPECT_EQ(parsed({"--media", "0"}).printer.media.code, 0);
}

TEST(EmulatorOptionsTest, RefusesMistakes)
{
    // Some values are one past what fits, such as 0x10000 for 16 bits and 0x100 for a byte; some
    // ranges start at 0 or run backwards.
    const std::vector<std::vector<std::string>> cases = {
        {"--colour"},          {"--media"},           {"--media", "1220:9"},
        {"--media", "x"},      {"--name", "a/b"},     {"--name", ".."},
        {"--selectors", "7"},  {"--vendor-id", "0x10000"}, {"--sense", "0x80"},
        {"--sense", "0x100:0"}, {"--bad-check", "0"},  {"--no-reply", "5-3"},
        {"--disconnect-at", "0"}, {"--print-time", "-1"},
    };
    for (const auto& arguments : cases) {
        std::string error;
        EXPECT_FALSE(parseOptions(arguments, error)) << arguments[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(EmulatorOptionsTest, RangesReadOneOpenOrClosed)
{
    // A single number is a range of one, and a missing end is stored as UINT32_MAX.
    EXPECT_EQ(Range::parse("3")->last, 3u);
    EXPECT_EQ(Range::parse("3-")->last, UINT32_MAX);
    EXPECT_EQ(Range::parse("3-5")->last, 5u);
    for (const char* bad : {"", "-", "-3", "a", "3-a", "0", "3--"})
        EXPECT_FALSE(Range::parse(bad)) << bad;
}

}  // namespace
