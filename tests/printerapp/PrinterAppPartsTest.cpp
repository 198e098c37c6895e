// The printer application's parts that need no server.

#include "DeviceScheme.h"
#include "PaperSizes.h"
#include "PictureDecoding.h"
#include "PrinterLibrary.h"
#include "PrinterPage.h"
#include "PrinterReasons.h"

#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdint>
#include <vector>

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

// A JPEG whose quarters are red, blue (top), green, white (bottom), so any
// turn or mirror shows; with an Exif orientation when one is given, as a
// phone stores a photo taken upright.
std::vector<uint8_t> QuarterJpeg(int width, int height, uint8_t orientation = 0)
{
    cv::Mat bgr(height, width, CV_8UC3, cv::Scalar(0, 0, 220));
    bgr(cv::Rect(width / 2, 0, width - width / 2, height / 2)).setTo(cv::Scalar(220, 0, 0));
    bgr(cv::Rect(0, height / 2, width / 2, height - height / 2)).setTo(cv::Scalar(0, 220, 0));
    bgr(cv::Rect(width / 2, height / 2, width - width / 2, height - height / 2)).setTo(cv::Scalar::all(255));
    std::vector<uint8_t> jpeg;
    cv::imencode(".jpg", bgr, jpeg);
    if (orientation) {
        const std::vector<uint8_t> app1{0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0,
                                        1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientation, 0, 0, 0, 0, 0, 0, 0};
        jpeg.insert(jpeg.begin() + 2, app1.begin(), app1.end());
    }
    return jpeg;
}

// A photo at least twice the page's size is decoded reduced, never below the
// page either way up; it comes as stored, with its orientation.
TEST(PictureDecoding, ALargePhotoComesNoSmallerThanThePage)
{
    const cv::Size page(1842, 1268);
    const struct {
        int width, height;
        uint8_t orientation;
        cv::Size page;
        cv::Size decoded;
    } cases[] = {
        {4000, 3000, 0, page, {2000, 1500}},
        {4000, 3000, 6, page, {2000, 1500}},  // stored on its side
        {3000, 4000, 0, page, {1500, 2000}},  // upright page wants 1268 across
        {8000, 6000, 0, page, {2000, 1500}},  // a quarter, not an eighth (1000 < 1268)
        {3600, 2400, 0, page, {3600, 2400}},  // half would be 1800 < 1842
        {4000, 3000, 0, {}, {4000, 3000}},    // no page: whole
    };
    for (const auto& c : cases) {
        const DecodedPicture picture = DecodePicture(QuarterJpeg(c.width, c.height, c.orientation), c.page);
        ASSERT_TRUE(picture.problem.empty()) << c.width << " x " << c.height;
        EXPECT_EQ(picture.rgb.size(), c.decoded) << c.width << " x " << c.height;
        EXPECT_EQ(picture.orientation, c.orientation ? c.orientation : 1);
        // Red stays top left, in RGB order.
        const cv::Vec3b first = picture.rgb.at<cv::Vec3b>(10, 10);
        EXPECT_GT(first[0], 180) << c.width << " x " << c.height;
        EXPECT_LT(first[2], 40) << c.width << " x " << c.height;
    }
}

// The size limits hold for the photo as its header gives it, not as a
// reduced decode of it would be, nor only at OpenCV's own far larger limits.
TEST(PictureDecoding, APhotoBeyondTheLimitsIsRefusedEvenWhenItCouldBeReduced)
{
    std::vector<uint8_t> jpeg = QuarterJpeg(64, 48);
    for (size_t at = 2; at + 9 < jpeg.size(); ++at)
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            // 20000 x 20000: 400 megapixels, each side within bounds.
            jpeg[at + 5] = jpeg[at + 7] = 20000 >> 8;
            jpeg[at + 6] = jpeg[at + 8] = 20000 & 0xFF;
            break;
        }
    std::vector<uint8_t> png;
    cv::imencode(".png", cv::Mat(2, 2, CV_8UC3, cv::Scalar::all(128)), png);
    // 12000 x 9000: 108 megapixels.
    for (const auto [at, side] : {std::pair{16, 12000}, std::pair{20, 9000}})
        for (int i = 0; i < 4; ++i)
            png[size_t(at + i)] = uint8_t(side >> (24 - 8 * i));
    for (const std::vector<uint8_t>& photo : {jpeg, png}) {
        const DecodedPicture picture = DecodePicture(photo, {1842, 1268});
        EXPECT_TRUE(picture.rgb.empty());
        EXPECT_EQ(picture.problem, "The photo is too large to print (at most 100 megapixels).");
    }
}

// Each Exif orientation turns the page as OpenCV turns the whole photo.
TEST(PrinterPage, APhotoStoredTurnedPrintsAsItsUprightDecode)
{
    // Stored wide and tall, so each orientation ends both upright and lying.
    for (const cv::Size size : {cv::Size(400, 300), cv::Size(300, 400)})
        for (const Fitting fitting : {Fitting::Fill, Fitting::Fit})
            for (uint8_t orientation = 1; orientation <= 8; ++orientation) {
                const std::vector<uint8_t> jpeg = QuarterJpeg(size.width, size.height, orientation);
                cv::Mat upright = cv::imdecode(jpeg, cv::IMREAD_COLOR);
                cv::cvtColor(upright, upright, cv::COLOR_BGR2RGB);
                const DecodedPicture stored = DecodePicture(jpeg, {1842, 1268});
                const cv::Mat want = PrinterPage(upright, 1842, 1268, Resampling::Filtered, PrinterProfile{}, fitting);
                const cv::Mat got = PrinterPage(stored.rgb, 1842, 1268, Resampling::Filtered, PrinterProfile{},
                                                fitting, stored.orientation);
                ASSERT_EQ(got.size(), want.size()) << size << " " << int(orientation);
                EXPECT_LT(cv::norm(got, want, cv::NORM_L1) / double(got.total()), 1.0)
                    << size << " " << int(orientation);
            }
}

} // namespace
