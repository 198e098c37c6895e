// The printer application's parts that need no server.

#include "DeviceScheme.h"
#include "PaperSizes.h"
#include "PrinterLibrary.h"
#include "PrinterPage.h"
#include "PrinterReasons.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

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
        {0x22111100, 0x0200B010, PAPPL_PREASON_MEDIA_EMPTY, "相纸用完：请装入相纸"},
        {0x22030200, 0x0200B060, PAPPL_PREASON_OTHER, "0x0200B060"},
        {0x23010200, 0x03010102, PAPPL_PREASON_OFFLINE, "打印机没有应答"}, // a silent printer
        {0x23011300, 0x03010101, PAPPL_PREASON_OFFLINE, "与打印机通信出错"},
        {PrinterLibrary::Absent, 0, PAPPL_PREASON_OFFLINE, "找不到打印机"},
        {0x24012900, 0x04010203, PAPPL_PREASON_OTHER, "其他程序占用：请关闭正在使用打印机的其他程序后重试（代码 0x24012900/0x04010203）"},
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

// A filtered page gives each pair's even pixel the pair's mean chroma, for
// the printer reads only that one; a draft page goes as it is.
TEST(PrinterPage, AFilteredPageCarriesEachPairsMeanChroma)
{
    cv::Mat rgb(1268, 1842, CV_8UC3, cv::Scalar(200, 60, 80));
    for (int x = 1; x < rgb.cols; x += 2)
        rgb.col(x).setTo(cv::Scalar(60, 90, 170));
    const cv::Mat draft = PrinterPage(rgb, 1842, 1268, Resampling::Nearest, PrinterProfile{});
    EXPECT_EQ(cv::norm(draft, rgb, cv::NORM_INF), 0);
    const cv::Mat page = PrinterPage(rgb, 1842, 1268, Resampling::Filtered, PrinterProfile{});
    const auto ycc = [](cv::Vec3b p) {
        const double y = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
        return cv::Vec3d(y, (p[2] - y) / 1.772, (p[0] - y) / 1.402);
    };
    const cv::Vec3d even = ycc(rgb.at<cv::Vec3b>(5, 10)), odd = ycc(rgb.at<cv::Vec3b>(5, 11));
    const cv::Vec3d now = ycc(page.at<cv::Vec3b>(5, 10));
    EXPECT_NEAR(now[0], even[0], 1.0);
    EXPECT_NEAR(now[1], (even[1] + odd[1]) / 2, 1.0);
    EXPECT_NEAR(now[2], (even[2] + odd[2]) / 2, 1.0);
    EXPECT_EQ(page.at<cv::Vec3b>(5, 11), rgb.at<cv::Vec3b>(5, 11));
}

} // namespace
