// framewise-printer against mv820-emulator processes, driven by CUPS' ipptool
// and an IPP client.

#include "CupsDaemon.h"
#include "EmulatorProcess.h"
#include "IppClient.h"
#include "PrinterAppProcess.h"
#include "TestPhoto.h"

#include "MV820API.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <tuple>

namespace {

using namespace std::chrono_literals;
using namespace framewise::test;

const std::string Shipped = "/usr/share/cups/ipptool/";

bool Has(const std::vector<std::string>& values, const std::string& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

std::string Joined(const std::vector<std::string>& values)
{
    std::string text;
    for (const auto& v : values)
        text += v + " ";
    return text;
}

class PrinterApp : public ::testing::Test {
protected:
    // An emulator with `arguments`, then the server finding it.
    void start(std::vector<std::string> arguments = {"--print-time", "100"})
    {
        emulator = std::make_unique<EmulatorProcess>(std::move(arguments));
        emulator->useAsDeviceFolder();
        startServer();
    }

    // The server and a client of it, for a printer already there.
    void startServer()
    {
        server = std::make_unique<PrinterAppProcess>();
        client = std::make_unique<IppClient>(server->port());
        photo = server->stateFolder() / "photo.jpg";
        WritePhotoJpeg(photo);
    }

    void TearDown() override
    {
        if (HasFailure() && server)
            std::cerr << "--- server log ---\n" << server->log() << "--- emulator log ---\n"
                      << (emulator ? emulator->log() : "") << '\n';
        client.reset();
        server.reset();
        emulator.reset();
    }

    [[nodiscard]] std::filesystem::path page(int n) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "page-%04d.bmp", n);
        return emulator->outputFolder() / name;
    }

    [[nodiscard]] size_t pagesPrinted() const
    {
        if (!std::filesystem::exists(emulator->outputFolder()))
            return 0;
        return size_t(std::count_if(std::filesystem::directory_iterator(emulator->outputFolder()), {},
                                    [](const auto& e) { return e.path().extension() == ".bmp"; }));
    }

    std::unique_ptr<EmulatorProcess> emulator;
    std::unique_ptr<PrinterAppProcess> server;
    std::unique_ptr<IppClient> client;
    std::filesystem::path photo;
};

TEST_F(PrinterApp, OffersThePhotoPrinterOverIpp)
{
    start();
    std::string output;
    const std::string overIpv6 = "ipp://[::1]:" + std::to_string(server->port()) + "/ipp/print";
    for (const std::string& uri : {server->printerUri(), overIpv6})
        EXPECT_EQ(RunIpptool("-t " + uri + " " + Shipped + "get-printer-attributes.test", output), 0) << output;

    const auto formats = client->printerValues("document-format-supported");
    for (const char* format : {"image/jpeg", "image/png", "image/pwg-raster", "image/urf"})
        EXPECT_TRUE(Has(formats, format)) << format << " in " << Joined(formats);
    EXPECT_TRUE(Has(client->printerValues("media-supported"), "na_index-4x6_4x6in"));
    EXPECT_EQ(client->printerValues("media-default"), std::vector<std::string>{"na_index-4x6_4x6in"});
    EXPECT_EQ(client->printerValues("printer-resolution-supported"), std::vector<std::string>{"300dpi"});
    const auto scaling = client->printerValues("print-scaling-supported");
    EXPECT_TRUE(Has(scaling, "fill") && Has(scaling, "fit")) << Joined(scaling);
    EXPECT_EQ(client->printerValues("printer-state"), std::vector<std::string>{"3"});
    EXPECT_EQ(client->printerValues("printer-state-reasons"), std::vector<std::string>{"none"});
}

} // namespace

namespace {

// The printed page's colour at a fraction of its width and height.
Rgb ColourAt(const Bitmap& page, double fx, double fy)
{
    return page.at(int(fx * page.width), int(fy * page.height));
}

bool Near(const Rgb& got, const Rgb& want)
{
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(got[c]) - int(want[c])) > 40)
            return false;
    return true;
}

std::string Text(const Rgb& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

TEST_F(PrinterApp, PrintsAJpegAsTheDesktopProgramPrintsThePage)
{
    start();
    std::string output;
    EXPECT_EQ(RunIpptool("-t -f " + photo.string() + " -d filetype=image/jpeg " + server->printerUri() + " " +
                             Shipped + "print-job.test",
                         output),
              0)
        << output;
    for (int i = 0; i < 300 && pagesPrinted() == 0; ++i)
        std::this_thread::sleep_for(20ms);
    const Bitmap printed = ReadBitmap(page(1));
    ASSERT_EQ(printed.width, 1842);
    ASSERT_EQ(printed.height, 1268);
    // The landscape photo fills the landscape page the right way up: every
    // point of a grid has the photo's colour there, away from its edges.
    int wrong = 0;
    for (double fy = 0.02; fy < 1; fy += 0.04)
        for (double fx = 0.02; fx < 1; fx += 0.04) {
            if (std::abs(fy - 0.25) < 0.03 || (fy > 0.25 && std::abs(fx - 0.5) < 0.03))
                continue;
            const Rgb want = PhotoColour(int(fx * 600), int(fy * 400), 600, 400);
            if (!Near(ColourAt(printed, fx, fy), want) && ++wrong < 5)
                ADD_FAILURE() << fx << "," << fy << ": " << Text(ColourAt(printed, fx, fy)) << " for " << Text(want);
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PrinterApp, PrintsAnUprightPwgRasterPageTurnedClockwise)
{
    start();
    const auto raster = server->stateFolder() / "page.pwg";
    WritePhotoPwgRaster(raster);
    const int job = client->print(raster, "image/pwg-raster");
    ASSERT_GT(job, 0);
    ASSERT_EQ(client->waitForEnd(job).state, IPP_JSTATE_COMPLETED);
    const Bitmap printed = ReadBitmap(page(1));
    ASSERT_EQ(printed.width, 1842);
    ASSERT_EQ(printed.height, 1268);
    // A quarter turn clockwise: the page's top is on the right, its left at the top.
    EXPECT_TRUE(Near(ColourAt(printed, 0.95, 0.5), Green)) << Text(ColourAt(printed, 0.95, 0.5));
    EXPECT_TRUE(Near(ColourAt(printed, 0.3, 0.2), Red)) << Text(ColourAt(printed, 0.3, 0.2));
    EXPECT_TRUE(Near(ColourAt(printed, 0.3, 0.8), Blue)) << Text(ColourAt(printed, 0.3, 0.8));
}

TEST_F(PrinterApp, CopiesReachThePrinter)
{
    start();
    const int job = client->print(photo, "image/jpeg", {{"copies", "2"}});
    ASSERT_GT(job, 0);
    EXPECT_EQ(client->waitForEnd(job).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(pagesPrinted(), 1u);
    std::ifstream sidecar(emulator->outputFolder() / "page-0001.json");
    const std::string json((std::istreambuf_iterator<char>(sidecar)), {});
    EXPECT_NE(json.find("\"copies\": 2"), std::string::npos) << json;
}

} // namespace

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// A fault of the printer aborts the job with the reason in its message and
// shows in the printer's state reasons.
struct Fault {
    const char* name;
    std::vector<std::string> emulator;
    const char* printerReason;
    const char* message;
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

class PrinterFaults : public PrinterApp, public ::testing::WithParamInterface<Fault> {};

TEST_P(PrinterFaults, AbortTheJobAndShowInTheState)
{
    start(GetParam().emulator);
    const int job = client->print(photo, "image/jpeg");
    ASSERT_GT(job, 0);
    const JobStatus status = client->waitForEnd(job);
    EXPECT_EQ(status.state, IPP_JSTATE_ABORTED);
    EXPECT_TRUE(Has(status.reasons, "aborted-by-system")) << Joined(status.reasons);
    EXPECT_TRUE(Contains(status.message, GetParam().message)) << status.message;
    EXPECT_TRUE(client->waitForReason(GetParam().printerReason))
        << Joined(client->printerValues("printer-state-reasons"));
    EXPECT_EQ(client->printerValues("printer-state"), std::vector<std::string>{"5"}); // stopped
    EXPECT_EQ(pagesPrinted(), 0u);
}

// Jobs arriving together may both be started by PAPPL; both still print.
TEST_F(PrinterApp, JobsArrivingTogetherBothPrint)
{
    start();
    const int first = client->print(photo, "image/jpeg");
    IppClient other(server->port());
    const int second = other.print(photo, "image/jpeg");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_EQ(client->waitForEnd(first).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(client->waitForEnd(second).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(pagesPrinted(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Emulator, PrinterFaults,
    ::testing::Values(Fault{"NoPaper", {"--media", "0"}, "media-empty", "相纸用完"},
                      Fault{"PrinterError", {"--sense", "0xB0:0x60"}, "other", "0x0200B060"}),
    [](const auto& info) { return std::string(info.param.name); });

// A printer on a device folder of its own, pulled out and plugged in again.
class UnpluggablePrinter {
public:
    UnpluggablePrinter() : name_(folder_.path().filename().string())
    {
        plugIn({});
        printer_->useAsDeviceFolder();
    }
    void unplug() { printer_->kill(); }
    void plugIn(std::vector<std::string> arguments)
    {
        printer_ = std::make_unique<EmulatorProcess>(folder_.path(), name_, std::move(arguments));
    }

private:
    TempFolder folder_;
    std::string name_;
    std::unique_ptr<EmulatorProcess> printer_;
};

TEST_F(PrinterApp, AnUnpluggedPrinterGoesOfflineAndComesBack)
{
    UnpluggablePrinter printer;
    startServer();
    ASSERT_EQ(client->printerValues("printer-state-reasons"), std::vector<std::string>{"none"});

    printer.unplug();
    EXPECT_TRUE(client->waitForReason("offline"));
    EXPECT_EQ(client->printerValues("printer-state"), std::vector<std::string>{"5"}); // stopped
    // A job sent meanwhile waits for the printer and prints once it is back.
    const int job = client->print(photo, "image/jpeg");
    ASSERT_GT(job, 0);
    printer.plugIn({"--print-time", "100"});
    EXPECT_TRUE(client->waitForReason("offline", false));
    EXPECT_EQ(client->waitForEnd(job).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(client->printerValues("printer-state"), std::vector<std::string>{"3"}); // idle
}

// The printer's own stop ends when it is plugged in again; an operator's
// pause does not.
// The password a server without a terminal leaves for its administrator. It
// is written just after the server opens its port, so it is waited for.
std::string AdministratorPassword(const std::filesystem::path& state)
{
    std::string password;
    for (int i = 0; i < 500 && password.empty(); ++i) {
        std::ifstream file(state / "admin-password");
        std::getline(file, password);
        if (password.empty())
            std::this_thread::sleep_for(20ms);
    }
    return password;
}

// Paused before the printer went away or while it was away, and the server
// had stopped it itself for that.
TEST_F(PrinterApp, AnOperatorsPauseOutlastsAFault)
{
    for (const bool duringTheFault : {false, true}) {
        SCOPED_TRACE(duringTheFault ? "paused during the fault" : "paused before it");
        UnpluggablePrinter printer;
        startServer();
        client->actAs("admin", AdministratorPassword(server->stateFolder()));
        if (!duringTheFault)
            ASSERT_EQ(client->printerOperation(IPP_OP_PAUSE_PRINTER), IPP_STATUS_OK);

        printer.unplug();
        EXPECT_TRUE(client->waitForReason("offline"));
        if (duringTheFault)
            ASSERT_EQ(client->printerOperation(IPP_OP_PAUSE_PRINTER), IPP_STATUS_OK);
        printer.plugIn({"--print-time", "100"});
        EXPECT_TRUE(client->waitForReason("offline", false));
        EXPECT_EQ(client->printerValues("printer-state"), std::vector<std::string>{"5"}); // stopped
        EXPECT_TRUE(Has(client->printerValues("printer-state-reasons"), "paused"));
    }
}

TEST_F(PrinterApp, CancelWhilePrintingReachesThePrinter)
{
    start({"--print-time", "4000"});
    const int job = client->print(photo, "image/jpeg");
    ASSERT_GT(job, 0);
    for (int i = 0; i < 500 && !Contains(emulator->log(), "PRINT: "); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(client->cancel(job));
    EXPECT_EQ(client->waitForEnd(job).state, IPP_JSTATE_CANCELED);
    EXPECT_TRUE(Contains(emulator->log(), "PRINT CANCEL")) << emulator->log();
}

TEST_F(PrinterApp, CancelWhileSendingStopsBeforeThePrint)
{
    start({"--slow", "400000"});
    const int job = client->print(photo, "image/jpeg");
    ASSERT_GT(job, 0);
    for (int i = 0; i < 500 && !Contains(emulator->log(), "WRITE: block 2,"); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(client->cancel(job));
    EXPECT_EQ(client->waitForEnd(job).state, IPP_JSTATE_CANCELED);
    EXPECT_FALSE(Contains(emulator->log(), "PRINT: ")) << emulator->log();
    EXPECT_EQ(pagesPrinted(), 0u);
}

} // namespace

namespace {

TEST_F(PrinterApp, QueuedJobsPrintInOrder)
{
    start({"--print-time", "300"});
    const int first = client->print(photo, "image/jpeg", {{"copies", "1"}});
    ASSERT_GT(first, 0);
    ASSERT_GE(client->waitForState(first, IPP_JSTATE_PROCESSING).state, IPP_JSTATE_PROCESSING);
    const int second = client->print(photo, "image/jpeg", {{"copies", "3"}});
    ASSERT_GT(second, first);
    EXPECT_EQ(client->waitForEnd(second).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(client->job(first).state, IPP_JSTATE_COMPLETED);
    ASSERT_EQ(pagesPrinted(), 2u);
    for (const auto& [n, copies] : {std::pair{1, 1}, std::pair{2, 3}}) {
        std::ifstream sidecar(page(n).replace_extension(".json"));
        const std::string json((std::istreambuf_iterator<char>(sidecar)), {});
        EXPECT_TRUE(Contains(json, "\"copies\": " + std::to_string(copies))) << n << ": " << json;
    }
}

// What a photo printer leaves out of the self-tests: identification (the
// printer has no light, sound or display) and attributes PAPPL 1.3 does not
// give (supplies, rendering intents, overrides, duplex raster backs); and
// PAPPL's printer URI lacks the ipps one beside its TLS security value.
TEST_F(PrinterApp, PassesTheIppEverywhereSelfTestAsAPhotoPrinterCan)
{
    start();
    const std::string uriCount = "RFC 8011 section 4.2.5: Get-Printer-Attributes Operation (default)";
    const struct {
        const char* test;
        std::vector<std::string> failing;
    } cases[] = {
        {"ipp-1.1.test", {uriCount}},
        {"ipp-2.0.test", {uriCount}},
        {"ipp-everywhere.test", {uriCount, "PWG 5100.14 section 5.1/5.2 - Required Operations and Attributes"}},
    };
    for (const auto& c : cases) {
        std::string output;
        RunIpptool("-t -f " + photo.string() + " " + server->printerUri() + " " + Shipped + c.test, output);
        std::vector<std::string> failed;
        for (size_t at = output.find("[FAIL]"); at != std::string::npos; at = output.find("[FAIL]", at + 1)) {
            const size_t line = output.rfind('\n', at) + 1;
            std::string name = output.substr(line, at - line);
            name.erase(0, name.find_first_not_of(' '));
            name.erase(name.find_last_not_of(' ') + 1);
            failed.push_back(name);
        }
        EXPECT_EQ(failed, c.failing) << c.test << "\n" << output;
        EXPECT_TRUE(Contains(output, "[PASS]")) << c.test << "\n" << output;
    }
    EXPECT_TRUE(server->running());
}

} // namespace

namespace {

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<uint8_t> Png(const cv::Mat& image, std::vector<int> parameters = {})
{
    std::vector<uint8_t> bytes;
    cv::imencode(".png", image, bytes, parameters);
    return bytes;
}

// A small PNG whose header claims `width` x `height` pixels.
std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height)
{
    std::vector<uint8_t> png = Png(cv::Mat(1, 1, CV_8UC3, cv::Scalar::all(128)));
    for (int i = 0; i < 4; ++i) {
        png[16 + i] = uint8_t(width >> (24 - 8 * i));
        png[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    const uint32_t crc = uint32_t(crc32(0, &png[12], 17));
    for (int i = 0; i < 4; ++i)
        png[29 + i] = uint8_t(crc >> (24 - 8 * i));
    return png;
}

// A PDF of `pages` pages of 4 x 6 in, upright: the left half red, the right blue.
std::vector<uint8_t> Pdf(int pages = 1)
{
    const std::string content = "1 0 0 rg 0 0 144 432 re f 0 0 1 rg 144 0 144 432 re f";
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    std::string kids;
    for (int i = 0; i < pages; ++i) {
        kids += std::to_string(objects.size() + 1) + " 0 R ";
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 288 432] /Contents " +
                          std::to_string(objects.size() + 2) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return {pdf.begin(), pdf.end()};
}

// A 600 x 400 JPEG of pure cyan ink as Photoshop writes CMYK (an Adobe
// marker, the inks inverted), carrying the ICC profile `icc`.
std::vector<uint8_t> CyanCmykJpeg(const std::vector<uint8_t>& icc)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 600;
    info.image_height = 400;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    info.write_Adobe_marker = TRUE;
    jpeg_start_compress(&info, TRUE);
    jpeg_write_icc_profile(&info, icc.data(), unsigned(icc.size()));
    std::vector<uint8_t> row;
    for (int x = 0; x < 600; ++x)
        row.insert(row.end(), {0, 255, 255, 255}); // C M Y K inverted: full cyan, nothing else
    while (info.next_scanline < info.image_height) {
        JSAMPROW line = row.data();
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

// A JPEG of `stored` with an Exif orientation tag.
std::vector<uint8_t> JpegWithOrientation(const cv::Mat& stored, uint8_t orientation)
{
    std::vector<uint8_t> jpeg;
    cv::imencode(".jpg", stored, jpeg, {cv::IMWRITE_JPEG_QUALITY, 95});
    const std::vector<uint8_t> exif = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0, 0,
                                       'M', 'M', 0x00, 0x2A, 0, 0, 0, 8, // big-endian TIFF, IFD at 8
                                       0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0, 0, 0, 1, 0, orientation, 0, 0,
                                       0, 0, 0, 0};
    jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
    return jpeg;
}

// The test photo as OpenCV's BGR.
cv::Mat PhotoBgr(int width = 600, int height = 400)
{
    cv::Mat bgr(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb c = PhotoColour(x, y, width, height);
            bgr.at<cv::Vec3b>(y, x) = cv::Vec3b(c[2], c[1], c[0]);
        }
    return bgr;
}

bool ShowsItsWebPage(int port, const char* languages)
{
    http_t* http = httpConnect2("localhost", port, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000, nullptr);
    if (!http)
        return false;
    httpClearFields(http);
    httpSetField(http, HTTP_FIELD_ACCEPT_LANGUAGE, languages);
    http_status_t status = HTTP_STATUS_ERROR;
    if (httpGet(http, "/") == 0)
        while ((status = httpUpdate(http)) == HTTP_STATUS_CONTINUE) {
        }
    httpFlush(http);
    httpClose(http);
    return status == HTTP_STATUS_OK;
}

TEST_F(PrinterApp, ShowsItsWebPageInAnyLanguage)
{
    start();
    for (const char* languages : {"en-GB,en;q=0.9", "de", "zh-CN", ""})
        EXPECT_TRUE(ShowsItsWebPage(server->port(), languages)) << languages;
    EXPECT_TRUE(server->running());
}

TEST_F(PrinterApp, DocumentsOfOtherFormatsEndUnprinted)
{
    start();
    const auto text = server->stateFolder() / "doc.txt";
    WriteBytes(text, {'h', 'e', 'l', 'l', 'o', '\n'});
    const auto postscript = server->stateFolder() / "doc.ps";
    WriteBytes(postscript, {'%', '!', 'P', 'S', '\n'});
    const struct {
        std::filesystem::path file;
        const char* format;
    } cases[] = {{text, "text/plain"},
                 {postscript, "application/postscript"},
                 {photo, "image/jJeg"},
                 {postscript, "application/octet-stream"}};
    // PAPPL 1.3.1 takes any format at Validate-Job and Print-Job; the job
    // then ends unprinted, and nothing else.
    for (const auto& c : cases) {
        const int job = client->print(c.file, c.format);
        ASSERT_TRUE(server->running()) << c.format;
        if (job == 0) {
            EXPECT_EQ(client->lastStatus(), IPP_STATUS_ERROR_DOCUMENT_FORMAT_NOT_SUPPORTED) << c.format;
            continue;
        }
        EXPECT_EQ(client->waitForEnd(job, 5s).state, IPP_JSTATE_ABORTED) << c.format;
    }
    EXPECT_EQ(pagesPrinted(), 0u);
    const int job = client->print(photo, "image/jpeg");
    EXPECT_EQ(client->waitForEnd(job).state, IPP_JSTATE_COMPLETED);
}

// A document that cannot be printed whole ends its job with the reason and
// nothing printed; the printer stays ready for the next.
TEST_F(PrinterApp, AbortsDocumentsItCannotPrintWhole)
{
    start();
    const auto folder = server->stateFolder();
    std::vector<uint8_t> jpeg = ReadBytes(photo);
    jpeg.resize(jpeg.size() / 2);
    WriteBytes(folder / "cut.jpg", jpeg);
    WriteBytes(folder / "huge.png", PngClaiming(20000, 20000));
    std::vector<uint8_t> png = Png(PhotoBgr());
    png.resize(png.size() - 40);
    WriteBytes(folder / "cut.png", png);
    std::vector<uint8_t> pdf = Pdf();
    pdf.resize(pdf.size() / 2);
    WriteBytes(folder / "cut.pdf", pdf);
    WriteBytes(folder / "not.pdf", {'%', 'P', 'D', 'F', '-', '1', '.', '4', '\n'});
    WritePwgRasterHeader(folder / "tall.pwg", 1, 1u << 31, 0);
    WritePwgRasterHeader(folder / "huge.pwg", 20000, 20000, 0);
    WritePwgRasterHeader(folder / "empty.pwg", 1200, 1800, 0);
    WritePwgRasterHeader(folder / "short.pwg", 1200, 1800, 100);
    const struct {
        const char* file;
        const char* format;
        const char* message;
    } cases[] = {
        {"cut.jpg", "image/jpeg", "cut short"},
        {"huge.png", "image/png", "too large"},
        {"cut.png", "image/png", "damaged"},
        {"cut.pdf", "application/pdf", "PDF"},
        {"not.pdf", "application/octet-stream", "PDF"},
        {"tall.pwg", "image/pwg-raster", ""},
        {"huge.pwg", "image/pwg-raster", "at most"},
        {"empty.pwg", "image/pwg-raster", "0 of its 1800 lines"},
        {"short.pwg", "image/pwg-raster", "of its 1800 lines"},
    };
    for (const auto& c : cases) {
        const int job = client->print(folder / c.file, c.format);
        ASSERT_TRUE(server->running()) << c.file;
        if (job == 0)
            continue; // refused outright is as good
        const JobStatus status = client->waitForEnd(job, 5s);
        EXPECT_EQ(status.state, IPP_JSTATE_ABORTED) << c.file;
        EXPECT_TRUE(Contains(status.message, c.message)) << c.file << ": " << status.message;
        EXPECT_EQ(client->printerValues("printer-state"), std::vector<std::string>{"3"}) << c.file;
    }
    EXPECT_EQ(pagesPrinted(), 0u);
}

// Photos PAPPL's own decoders printed wrong or never.
TEST_F(PrinterApp, PrintsPhotosTheWayTheyLook)
{
    start();
    const auto folder = server->stateFolder();
    cv::Mat halves(400, 600, CV_8UC1, cv::Scalar(0));
    halves.colRange(300, 600).setTo(255);
    WriteBytes(folder / "bilevel.png", Png(halves, {cv::IMWRITE_PNG_BILEVEL, 1}));
    cv::Mat stored;
    cv::rotate(PhotoBgr(), stored, cv::ROTATE_90_COUNTERCLOCKWISE);
    WriteBytes(folder / "turned.jpg", JpegWithOrientation(stored, 6));
    WriteBytes(folder / "wide.png", Png(cv::Mat(8, 17000, CV_8UC3, cv::Scalar(0, 0, 220))));
    WriteBytes(folder / "card.pdf", Pdf());
    // A press profile every CUPS host has (Ghostscript's).
    WriteBytes(folder / "cyan.jpg", CyanCmykJpeg(ReadBytes("/usr/share/color/icc/ghostscript/default_cmyk.icc")));
    const Rgb black{0, 0, 0}, white{255, 255, 255};
    const struct {
        const char* file;
        const char* format;
        std::vector<std::pair<std::string, std::string>> options;
        std::vector<std::tuple<double, double, Rgb>> colours;
    } cases[] = {
        {"bilevel.png", "image/png", {}, {{0.2, 0.5, black}, {0.8, 0.5, white}}},
        {"turned.jpg", "image/jpeg", {}, {{0.5, 0.1, Green}, {0.2, 0.7, Red}, {0.8, 0.7, Blue}}},
        {"wide.png", "image/png", {}, {{0.5, 0.5, Red}}},
        // Upright, so turned clockwise: its left half on top, to the sheet's edges.
        {"card.pdf", "application/pdf", {}, {{0.01, 0.01, Red}, {0.99, 0.3, Red}, {0.01, 0.99, Blue}, {0.99, 0.7, Blue}}},
        // Cyan ink as its profile shows it, not the screen's cyan (0, 255, 255).
        {"cyan.jpg", "image/jpeg", {}, {{0.5, 0.5, Rgb{0, 160, 230}}}},
        {"photo.jpg", "image/jpeg", {{"print-color-mode", "monochrome"}}, {{0.2, 0.7, Rgb{66, 66, 66}}}},
    };
    int printed = 0;
    for (const auto& c : cases) {
        const int job = client->print(folder / c.file, c.format, c.options);
        ASSERT_GT(job, 0) << c.file;
        const JobStatus status = client->waitForEnd(job);
        ASSERT_EQ(status.state, IPP_JSTATE_COMPLETED) << c.file << ": " << status.message;
        const Bitmap page = ReadBitmap(this->page(++printed));
        for (const auto& [fx, fy, want] : c.colours)
            EXPECT_TRUE(Near(ColourAt(page, fx, fy), want))
                << c.file << " at " << fx << "," << fy << ": " << Text(ColourAt(page, fx, fy));
    }
}

TEST_F(PrinterApp, CopiesAreMadeForEveryFormat)
{
    start();
    const auto raster = server->stateFolder() / "page.pwg";
    WritePhotoPwgRaster(raster);
    const auto pdf = server->stateFolder() / "two.pdf";
    WriteBytes(pdf, Pdf(2));
    const struct {
        std::filesystem::path file;
        const char* format;
        const char* copies;
        std::vector<int> sent; // copies of each page the printer is given
    } cases[] = {
        {raster, "image/pwg-raster", "2", {2}},
        {photo, "image/jpeg", "150", {99, 51}},
        {pdf, "application/pdf", "3", {3, 3}},
    };
    int page = 0;
    for (const auto& c : cases) {
        const int job = client->print(c.file, c.format, {{"copies", c.copies}});
        ASSERT_GT(job, 0) << c.format;
        ASSERT_EQ(client->waitForEnd(job).state, IPP_JSTATE_COMPLETED) << c.format;
        for (const int copies : c.sent) {
            std::ifstream sidecar(this->page(++page).replace_extension(".json"));
            const std::string json((std::istreambuf_iterator<char>(sidecar)), {});
            EXPECT_TRUE(Contains(json, "\"copies\": " + std::to_string(copies))) << c.format << ": " << json;
        }
    }
    EXPECT_EQ(pagesPrinted(), size_t(page));
}

TEST_F(PrinterApp, OnlyTheAdministratorRunsThePrinterAndOnlyTheOwnerHerJob)
{
    start({"--print-time", "3000"});
    const std::string password = AdministratorPassword(server->stateFolder());
    ASSERT_GE(password.size(), 12u) << server->log();
    EXPECT_EQ(std::filesystem::status(server->stateFolder() / "admin-password").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    client->actAs("alice");
    const int job = client->print(photo, "image/jpeg");
    ASSERT_GT(job, 0);
    client->actAs("mallory");
    EXPECT_FALSE(client->cancel(job));
    client->actAs("mallory", "guessed-wrong");
    EXPECT_FALSE(client->cancel(job));
    for (const ipp_op_t operation : {IPP_OP_PAUSE_PRINTER, IPP_OP_DISABLE_PRINTER, IPP_OP_SHUTDOWN_ALL_PRINTERS})
        EXPECT_GE(client->printerOperation(operation), IPP_STATUS_ERROR_BAD_REQUEST) << ippOpString(operation);
    EXPECT_EQ(client->printerValues("printer-state-reasons"), std::vector<std::string>{"none"});
    EXPECT_NE(client->job(job).state, IPP_JSTATE_CANCELED);

    client->actAs("alice");
    EXPECT_TRUE(client->cancel(job));
    client->actAs("admin", password);
    EXPECT_EQ(client->printerOperation(IPP_OP_PAUSE_PRINTER), IPP_STATUS_OK);
    EXPECT_EQ(client->printerOperation(IPP_OP_RESUME_PRINTER), IPP_STATUS_OK);
    EXPECT_TRUE(Contains(server->log(), "Refused Cancel-Job from localhost (user \"mallory\")")) << server->log();
    EXPECT_TRUE(Contains(server->log(), "Cancel-Job by its owner \"alice\", from localhost.")) << server->log();
    EXPECT_FALSE(Contains(server->log(), password));
}

// A studio's second PC: a CUPS queue made with `lpadmin -m everywhere`.
TEST_F(PrinterApp, PrintsRightThroughACupsQueue)
{
    CupsDaemon cups;
    if (!cups.running())
        GTEST_SKIP() << "cupsd is not installed";
    start();
    std::string output;
    ASSERT_EQ(cups.run("lpadmin -p fw -E -v " + server->printerUri() + " -m everywhere", output), 0) << output;
    const auto folder = server->stateFolder();
    WriteBytes(folder / "card.pdf", Pdf());
    cv::Mat stored;
    cv::rotate(PhotoBgr(), stored, cv::ROTATE_90_COUNTERCLOCKWISE);
    WriteBytes(folder / "phone.jpg", JpegWithOrientation(stored, 6));
    const struct {
        const char* file;
        const char* options;
        int copies;
        std::vector<std::tuple<double, double, Rgb>> colours;
    } cases[] = {
        // The queue's default size is the paper's, so the PDF fills the sheet.
        {"card.pdf", "", 1, {{0.01, 0.01, Red}, {0.99, 0.3, Red}, {0.01, 0.99, Blue}, {0.99, 0.7, Blue}}},
        {"photo.jpg", "-n 3", 3, {{0.5, 0.1, Green}, {0.2, 0.7, Red}, {0.8, 0.7, Blue}}},
        {"phone.jpg", "", 1, {{0.5, 0.1, Green}, {0.2, 0.7, Red}, {0.8, 0.7, Blue}}},
    };
    int printed = 0;
    for (const auto& c : cases) {
        ASSERT_EQ(cups.run("lp -d fw " + std::string(c.options) + " " + (folder / c.file).string(), output), 0)
            << output;
        ++printed;
        for (int i = 0; i < 600 && pagesPrinted() < size_t(printed); ++i)
            std::this_thread::sleep_for(100ms);
        ASSERT_EQ(pagesPrinted(), size_t(printed)) << c.file << "\n" << cups.log();
        std::this_thread::sleep_for(200ms); // the sidecar follows the page
        const Bitmap page = ReadBitmap(this->page(printed));
        for (const auto& [fx, fy, want] : c.colours)
            EXPECT_TRUE(Near(ColourAt(page, fx, fy), want))
                << c.file << " at " << fx << "," << fy << ": " << Text(ColourAt(page, fx, fy));
        std::ifstream sidecar(this->page(printed).replace_extension(".json"));
        const std::string json((std::istreambuf_iterator<char>(sidecar)), {});
        EXPECT_TRUE(Contains(json, "\"copies\": " + std::to_string(c.copies))) << c.file << ": " << json;
    }
}

// The desktop program printing on the same PC holds the printer; a job from
// the network waits for it instead of failing.
TEST_F(PrinterApp, AJobWaitsWhileAnotherProgramHoldsThePrinter)
{
    start();
    ASSERT_EQ(TA_Init(), 0u);
    uint32_t handles[4] = {};
    uint32_t count = 4;
    ASSERT_EQ(TA_EnumPrinter(0, 0, 0, &count, handles), 0u);
    ASSERT_EQ(count, 1u);
    ASSERT_EQ(TA_OpenPrinter(handles[0], 65535), 0u);
    const int job = client->print(photo, "image/jpeg");
    ASSERT_GT(job, 0);
    std::this_thread::sleep_for(2s);
    const JobStatus waiting = client->job(job);
    EXPECT_EQ(waiting.state, IPP_JSTATE_PROCESSING);
    EXPECT_TRUE(Contains(waiting.message, "another program")) << waiting.message;
    EXPECT_EQ(pagesPrinted(), 0u);
    TA_ClosePrinter(handles[0]);
    TA_Finish();
    EXPECT_EQ(client->waitForEnd(job).state, IPP_JSTATE_COMPLETED);
    EXPECT_EQ(pagesPrinted(), 1u);
}

} // namespace
