// Times a photo page printed through framewise-printer: from a JPEG submitted
// over IPP on localhost to the emulator's acknowledgement of the page's last
// block, beside the library's transfer of the same page, ready, alone. The
// difference is the printer application's own share (decoding, the turn and
// resample, the DIB, the settings exchange; goal under 100 ms), for a page-sized
// photo and for 6 and 24 MP phone photos (4:3, stored on their side with an
// Exif turn).

#include "BenchEmulator.h"
#include "MV820API.h"
#include "PictureDecoding.h"
#include "PrinterPage.h"

#include <cups/cups.h>
#include <jpeglib.h>
#include <opencv2/core.hpp>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The 4x6 page the printer prints.
constexpr int Width = 1842;
constexpr int Height = 1268;
constexpr int Runs = 7;

struct Photo {
    const char* name;
    int width;
    int height;
    uint16_t orientation; // Exif; 0 for none
};
constexpr Photo Photos[] = {
    {"page-sized", Width, Height, 0},
    {"6 MP phone", 2832, 2124, 6},
    {"24 MP phone", 5664, 4248, 6},
};

double Milliseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> runs)
{
    if (runs.empty())
        return -1;
    std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
    return runs[runs.size() / 2];
}

uint8_t Pixel(int x, int y, int c)
{
    return uint8_t((x * (c + 1) + y * (3 - c) + ((x * 7919 + y * 104729) % 23)) & 0xFF);
}

// APP1 with a one-entry little-endian IFD0: the orientation tag.
std::vector<uint8_t> ExifOrientation(uint16_t orientation)
{
    return {'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0,
            uint8_t(orientation), 0, 0, 0, 0, 0, 0, 0};
}

// A photo-like picture: gradients with fine noise, so the JPEG has real detail.
std::string WritePhotoJpeg(const std::filesystem::path& folder, const Photo& photo)
{
    const std::string path = (folder / (std::to_string(photo.width) + ".jpg")).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = JDIMENSION(photo.width);
    info.image_height = JDIMENSION(photo.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    if (photo.orientation) {
        const std::vector<uint8_t> exif = ExifOrientation(photo.orientation);
        jpeg_write_marker(&info, JPEG_APP0 + 1, exif.data(), unsigned(exif.size()));
    }
    std::vector<uint8_t> row(size_t(photo.width) * 3);
    for (int y = 0; y < photo.height; ++y) {
        for (int x = 0; x < photo.width; ++x)
            for (int c = 0; c < 3; ++c)
                row[size_t(x) * 3 + size_t(c)] = Pixel(x, y, c);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return path;
}

// The page printed from the photo decoded for the paper against the page from
// its whole decode, in dB; above 40 the reduced decode costs the print nothing.
double PagePsnr(const std::string& jpeg)
{
    std::ifstream in(jpeg, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    const auto page = [](const DecodedPicture& picture) {
        return PrinterPage(picture.rgb, Width, Height, Resampling::Filtered, PrinterProfile{}, Fitting::Fill,
                           picture.orientation);
    };
    return cv::PSNR(page(DecodePicture(file, {Width, Height})), page(DecodePicture(file)));
}

struct LastBlock {
    std::mutex mutex;
    std::condition_variable reported;
    bool done = false;
} lastBlock;

void OnProgress(uint32_t, PrinterStatus* status, uint32_t)
{
    if (status->condition != 0xF1 || status->detail != 100)
        return;
    std::lock_guard lock(lastBlock.mutex);
    lastBlock.done = true;
    lastBlock.reported.notify_all();
}

// TA_SendImage of a ready DIB on an open, configured printer, until the
// report of the last block.
double TransferAlone()
{
    const size_t stride = (Width * 3 + 3) & ~3;
    HGLOBAL block = GlobalAlloc(0, sizeof(BITMAPINFOHEADER) + stride * Height);
    auto* memory = static_cast<uint8_t*>(GlobalLock(block));
    BITMAPINFOHEADER header{40, Width, Height, 1, 24, 0, uint32_t(stride * Height), 0, 0, 0, 0};
    std::memcpy(memory, &header, sizeof header);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            for (int c = 0; c < 3; ++c)
                memory[sizeof header + size_t(y) * stride + size_t(x) * 3 + size_t(c)] = Pixel(x, y, 2 - c);
    GlobalUnlock(block);

    std::vector<double> runs;
    TA_Init();
    uint32_t handles[4] = {};
    uint32_t count = 4;
    if (TA_EnumPrinter(0, 0, 0, &count, handles) == 0 && count > 0 && TA_OpenPrinter(handles[0], 0) == 0) {
        for (int run = 0; run < Runs; ++run) {
            TA_InitPrintSetting(handles[0]);
            TA_SetPaperInfo(handles[0], 0x00000C00);
            TA_SetImageInfo(handles[0], Width, Height, 0, 0);
            TA_SendPrintSetting(handles[0]);
            lastBlock.done = false;
            const auto start = Clock::now();
            if (TA_SendImage(handles[0], block, OnProgress) != 0)
                break;
            std::unique_lock lock(lastBlock.mutex);
            if (lastBlock.reported.wait_for(lock, 30s, [] { return lastBlock.done; }))
                runs.push_back(Milliseconds(Clock::now() - start));
            lock.unlock();
            TA_ClosePrinter(handles[0]);
            TA_OpenPrinter(handles[0], 0);
        }
        TA_ClosePrinter(handles[0]);
    }
    TA_Finish();
    GlobalFree(block);
    return Median(runs);
}

// The server and the emulator's command log, whose lines are timed as they come.
class PrintedOverIpp {
public:
    PrintedOverIpp(const std::filesystem::path& folder) : folder_(folder)
    {
        startEmulator();
        startServer();
    }
    ~PrintedOverIpp()
    {
        for (const pid_t pid : {server_, emulator_})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        if (reader_.joinable())
            reader_.join();
    }

    // The server's CPU time so far (every thread's, PAPPL's too), milliseconds.
    double serverCpu() const
    {
        std::ifstream stat("/proc/" + std::to_string(server_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        const size_t end = text.rfind(')');
        if (end == std::string::npos)
            return 0;
        std::istringstream fields(text.substr(end + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i)
            fields >> skip;
        double user = 0, system = 0;
        fields >> user >> system;
        return (user + system) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }

    // Submit to the last block, milliseconds; -1 when the page never arrived.
    double printOnce(const std::string& jpeg)
    {
        {
            std::lock_guard lock(mutex_);
            last_.reset();
        }
        http_t* http = httpConnect2("localhost", port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1, 5000,
                                    nullptr);
        ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
        const std::string uri = "ipp://localhost:" + std::to_string(port_) + "/ipp/print";
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, "bench");
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "image/jpeg");
        const auto start = Clock::now();
        ipp_t* answer = cupsDoFileRequest(http, request, "/ipp/print", jpeg.c_str());
        const int job = ippGetInteger(ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER), 0);
        ippDelete(answer);
        double ms = -1;
        {
            std::unique_lock lock(mutex_);
            if (changed_.wait_for(lock, 30s, [this] { return last_.has_value(); }))
                ms = Milliseconds(*last_ - start);
        }
        // The job's end, so the next one starts on an idle printer.
        waitForEnd(http, uri, job);
        httpClose(http);
        return ms;
    }

    static void waitForEnd(http_t* http, const std::string& uri, int job)
    {
        for (int i = 0; i < 1000; ++i) {
            ipp_t* ask = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
            ippAddString(ask, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
            ippAddInteger(ask, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
            ipp_t* answer = cupsDoRequest(http, ask, "/ipp/print");
            const int state = ippGetInteger(ippFindAttribute(answer, "job-state", IPP_TAG_ENUM), 0);
            ippDelete(answer);
            if (state == 0 || state >= IPP_JSTATE_CANCELED)
                return;
            std::this_thread::sleep_for(20ms);
        }
    }

private:
    void startEmulator()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string dir = (folder_ / "devices").string();
        std::filesystem::create_directories(dir);
        std::vector<std::string> args{MV820_EMULATOR_PATH, "--verbose", "--socket-dir", dir, "--name", "bench",
                                      "--output", (folder_ / "pages").string(), "--print-time", "50"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn(&emulator_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        reader_ = std::thread([this, fd = fds[0]] { readLog(fd); });
        for (int i = 0; i < 500 && !std::filesystem::exists(dir + "/bench"); ++i)
            std::this_thread::sleep_for(10ms);
        setenv("HXLINK_DEVICE_DIR", dir.c_str(), 1);
    }

    void readLog(int fd)
    {
        FILE* log = fdopen(fd, "r");
        char line[512];
        while (std::fgets(line, sizeof line, log)) {
            const auto now = Clock::now();
            std::lock_guard lock(mutex_);
            if (std::strstr(line, "WRITE: block 37,"))
                last_ = now;
            changed_.notify_all();
        }
        std::fclose(log);
    }

    void startServer()
    {
        port_ = 20000 + int(getpid() % 20000);
        const std::string state = (folder_ / "state").string();
        setenv("FRAMEWISE_PRINTER_PORT", std::to_string(port_).c_str(), 1);
        setenv("FRAMEWISE_PRINTER_STATE", state.c_str(), 1);
        std::string program = FRAMEWISE_PRINTER_PATH;
        std::string server = "server";
        char* argv[] = {program.data(), server.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, (folder_ / "server.log").c_str(), O_WRONLY | O_CREAT, 0600);
        posix_spawn(&server_, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 500; ++i) {
            http_t* http = httpConnect2("localhost", port_, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                        100, nullptr);
            if (http) {
                httpClose(http);
                break;
            }
            std::this_thread::sleep_for(20ms);
        }
    }

    std::filesystem::path folder_;
    pid_t emulator_ = -1;
    pid_t server_ = -1;
    int port_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<Clock::time_point> last_;
};

} // namespace

int main()
{
    char pattern[] = "/tmp/bench-printerapp-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    double alone = -1;
    {
        bench::Emulator emulator({"--print-time", "50"});
        alone = TransferAlone();
    }
    std::printf("the library's transfer of the ready page alone: %.1f ms\n", alone);
    {
        PrintedOverIpp printer(folder);
        for (const Photo& photo : Photos) {
            const std::string jpeg = WritePhotoJpeg(folder, photo);
            std::vector<double> runs, cpu;
            for (int run = 0; run < Runs; ++run) {
                const double before = printer.serverCpu();
                runs.push_back(printer.printOnce(jpeg));
                cpu.push_back(printer.serverCpu() - before);
            }
            const double total = Median(runs);
            std::printf("%-11s %d x %d JPEG: submit to last block %.1f ms, the printer application's own share "
                        "%.1f ms (goal under 100 ms; median of %d)\n",
                        photo.name, photo.width, photo.height, total, total - alone, Runs);
            std::printf("            the server's CPU time for the job: %.0f ms (to 10 ms; PAPPL's IPP work "
                        "included)\n",
                        Median(cpu));
            std::printf("            its page against the whole photo's: %.1f dB (goal above 40; 361 is the same)\n",
                        PagePsnr(jpeg));
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
