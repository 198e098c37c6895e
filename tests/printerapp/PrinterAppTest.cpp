// framewise-printer against mv820-emulator processes, driven by CUPS' ipptool
// and an IPP client.

#include "EmulatorProcess.h"
#include "IppClient.h"
#include "PrinterAppProcess.h"
#include "TestPhoto.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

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
    EXPECT_EQ(RunIpptool("-t " + server->printerUri() + " " + Shipped + "get-printer-attributes.test", output), 0)
        << output;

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
