// The printer application's parts that need no server.

#include "DeviceScheme.h"
#include "PaperSizes.h"
#include "PrinterLibrary.h"
#include "PrinterPage.h"
#include "PrinterReasons.h"

#include <gtest/gtest.h>

namespace {

TEST(PrinterTrouble, EachAnswerOfTheLibraryHasItsReason)
{
    const struct {
        uint32_t result;
        uint32_t detail;
        pappl_preason_t reasons;
        const char* message;
    } cases[] = {
        {0, 0, PAPPL_PREASON_NONE, ""},
        {0x21010300, 0x0101A000, PAPPL_PREASON_NONE, ""}, // printing is no trouble
        {0x22111100, 0x0200B010, PAPPL_PREASON_MEDIA_EMPTY, "no paper"},
        {0x22030200, 0x0200B060, PAPPL_PREASON_OTHER, "0x0200B060"},
        {0x23010200, 0x03010102, PAPPL_PREASON_OFFLINE, "does not answer"}, // a silent printer
        {0x23011300, 0x03010101, PAPPL_PREASON_OFFLINE, "does not answer"},
        {PrinterLibrary::Absent, 0, PAPPL_PREASON_OFFLINE, "not connected"},
        {0x24012900, 0x04010203, PAPPL_PREASON_OTHER, "0x24012900"},
    };
    for (const auto& c : cases) {
        const PrinterTrouble trouble = TroubleFor(c.result, c.detail);
        EXPECT_EQ(trouble.reasons, c.reasons) << std::hex << c.result;
        EXPECT_NE(trouble.message.find(c.message), std::string::npos) << trouble.message;
    }
}

TEST(DeviceScheme, AnySerialSurvivesTheUri)
{
    for (const std::string serial : {"mv820", "A 1/2?%#", "\xE4\xB8\xAD"}) {
        const std::string uri = DeviceUri(serial);
        EXPECT_EQ(uri.find_first_of(" ?#\xE4", 9), std::string::npos) << uri;
        EXPECT_EQ(SerialOf(uri.c_str()), serial);
    }
    EXPECT_FALSE(SerialOf("usb://Vendor/Model"));
    EXPECT_FALSE(SerialOf("mv820:///bad%4"));
    // Device strings never add fields to the device ID.
    EXPECT_EQ(DeviceId("A;B", "C:D", "E"), "MFG:A_B;MDL:C_D;SN:E;CMD:PWGRaster,URF,JPEG;");
}

TEST(PrinterPage, AnUprightPageTurnsClockwiseAndFillsThePaper)
{
    // Top half red, bottom half blue, portrait.
    cv::Mat rgb(1800, 1200, CV_8UC3, cv::Scalar(255, 0, 0));
    rgb.rowRange(900, 1800).setTo(cv::Scalar(0, 0, 255));
    for (const Resampling resampling : {Resampling::Nearest, Resampling::Filtered}) {
        const cv::Mat page = PrinterPage(rgb, 1842, 1268, resampling, PrinterProfile{});
        ASSERT_EQ(page.cols, 1842);
        ASSERT_EQ(page.rows, 1268);
        // The top is now on the right.
        EXPECT_EQ(page.at<cv::Vec3b>(600, 1800), cv::Vec3b(255, 0, 0));
        EXPECT_EQ(page.at<cv::Vec3b>(600, 40), cv::Vec3b(0, 0, 255));
    }
}

// CUPS names a size only by its dimensions; PAPPL then calls it "custom_...".
TEST(PaperSizes, APaperIsFoundByNameOrBySize)
{
    const struct {
        const char* name;
        int width, length;
        const char* paper;
    } cases[] = {
        {"na_4x5_4x5in", 0, 0, "na_4x5_4x5in"},
        {"custom_4x5in_4x5in", 10160, 12700, "na_4x5_4x5in"},
        {"oe_4x5in_4x5in", 12700, 10160, "na_4x5_4x5in"},
        {"custom_3.5x5in_3.5x5in", 8900, 12690, "oe_photo-l_3.5x5in"},
        {"na_letter_8.5x11in", 21590, 27940, "na_index-4x6_4x6in"},
        {"", 0, 0, "na_index-4x6_4x6in"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(PaperFor(c.name, c.width, c.length).name, c.paper) << c.name;
}

} // namespace
