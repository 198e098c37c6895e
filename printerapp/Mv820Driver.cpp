#include "Mv820Driver.h"

#include "DeviceScheme.h"
#include "PageSender.h"
#include "PaperSizes.h"
#include "PdfDocument.h"
#include "PictureDecoding.h"
#include "PrinterLibrary.h"
#include "PrinterPage.h"
#include "PrinterReasons.h"

#include "MV820API.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <malloc.h>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

PrinterProfile& Profile()
{
    static PrinterProfile profile;
    return profile;
}

// The page PAPPL is rendering for a job, 8-bit RGB, and how many of its
// lines have come.
struct JobPage {
    cv::Mat rgb;
    bool grey = false;
    unsigned lines = 0;
};

// The longest side a page may have at the printer's 300 dpi: the longest
// paper's, with room for a client's own bleed.
int MaxRasterSide()
{
    int longest = 0;
    for (const Paper& paper : Papers())
        longest = std::max(longest, paper.lengthHundredthsMm);
    return int(longest / 2540.0 * 300 * 1.5);
}

JobPage* PageOf(pappl_job_t* job)
{
    return static_cast<JobPage*>(papplJobGetData(job));
}

pappl_media_col_t MediaFor(const Paper& paper)
{
    pappl_media_col_t media{};
    std::snprintf(media.size_name, sizeof media.size_name, "%s", paper.name);
    media.size_width = paper.widthHundredthsMm;
    media.size_length = paper.lengthHundredthsMm;
    std::snprintf(media.source, sizeof media.source, "main");
    std::snprintf(media.type, sizeof media.type, "photographic-glossy");
    return media;
}

// A document the printer cannot print: the job ends with the reason, the
// printer stays ready.
bool Refuse(pappl_job_t* job, const std::string& message)
{
    papplJobSetReasons(job, PAPPL_JREASON_ABORTED_BY_SYSTEM | PAPPL_JREASON_DOCUMENT_FORMAT_ERROR,
                       PAPPL_JREASON_NONE);
    papplJobSetMessage(job, "%s", message.c_str());
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", message.c_str());
    return false;
}

bool StartJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*)
{
    papplJobSetData(job, new JobPage);
    return true;
}

bool StartPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned)
{
    const cups_page_header2_t& header = options->header;
    const bool rgb = header.cupsBitsPerPixel == 24 && header.cupsColorSpace == CUPS_CSPACE_SRGB;
    const bool grey = header.cupsBitsPerPixel == 8 && header.cupsColorSpace == CUPS_CSPACE_SW;
    if (!rgb && !grey)
        return Refuse(job, "The page is neither 8-bit sRGB nor 8-bit grey.");
    const unsigned limit = unsigned(MaxRasterSide());
    if (header.cupsWidth == 0 || header.cupsHeight == 0 || header.cupsWidth > limit || header.cupsHeight > limit)
        return Refuse(job, "The page is " + std::to_string(header.cupsWidth) + " x " +
                               std::to_string(header.cupsHeight) + " pixels; the printer takes at most " +
                               std::to_string(limit) + " on a side.");
    JobPage& page = *PageOf(job);
    page.rgb = cv::Mat(int(header.cupsHeight), int(header.cupsWidth), CV_8UC3, cv::Scalar::all(255));
    page.grey = grey;
    page.lines = 0;
    return true;
}

bool WriteLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned y, const unsigned char* line)
{
    JobPage& page = *PageOf(job);
    if (int(y) >= page.rgb.rows)
        return true;
    page.lines = std::max(page.lines, y + 1);
    uint8_t* row = page.rgb.ptr(int(y));
    const size_t width = size_t(page.rgb.cols);
    if (page.grey) {
        for (size_t x = 0; x < std::min<size_t>(width, options->header.cupsBytesPerLine); ++x)
            row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = line[x];
    } else {
        std::memcpy(row, line, std::min<size_t>(options->header.cupsBytesPerLine, width * 3));
    }
    return true;
}

// PAPPL 1.3 may start two jobs of one printer at once when they arrive
// together; their pages take turns at the printer.
std::mutex& PrinterTurn(pappl_printer_t* printer)
{
    static std::mutex mapMutex;
    static std::map<int, std::mutex> turns;
    std::lock_guard lock(mapMutex);
    return turns[papplPrinterGetID(printer)];
}

void Fail(pappl_job_t* job, pappl_printer_t* printer, const PrinterTrouble& trouble)
{
    ShowTrouble(printer, trouble);
    papplJobSetReasons(job, PAPPL_JREASON_ABORTED_BY_SYSTEM, PAPPL_JREASON_NONE);
    papplJobSetMessage(job, "%s", trouble.message.c_str());
    papplLogJob(job, PAPPL_LOGLEVEL_ERROR, "%s", trouble.message.c_str());
}

// What the library answers while another program has the printer open.
constexpr uint32_t HeldElsewhere = 0x24012900;

// Opens the job's printer; while another program holds it the job waits,
// cancellable, instead of failing. False when the job is over.
bool OpenForJob(pappl_job_t* job, pappl_printer_t* printer, const std::string& serial, uint32_t& handle)
{
    bool told = false;
    for (;;) {
        const uint32_t opened = PrinterLibrary::instance().open(serial, handle);
        if (opened == 0) {
            if (told)
                papplJobSetMessage(job, "Printing.");
            return true;
        }
        if (opened != HeldElsewhere) {
            Fail(job, printer, TroubleFor(opened, TA_GetLastError(0)));
            return false;
        }
        if (!told) {
            papplJobSetMessage(job, "Waiting: another program is using the printer.");
            papplLogJob(job, PAPPL_LOGLEVEL_INFO, "Another program is using the printer; the job waits.");
            told = true;
        }
        for (int i = 0; i < 10; ++i) {
            if (papplJobIsCanceled(job))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
}

// Prints one page of the job, all its copies, the printer making them.
bool PrintPage(pappl_job_t* job, const pappl_pr_options_t& options, const cv::Mat& rgb, Fitting fitting,
               int orientation = 1)
{
    pappl_printer_t* printer = papplJobGetPrinter(job);
    const auto serial = SerialOf(papplPrinterGetDeviceURI(printer));
    if (!serial)
        return false;
    const Paper& paper = PaperFor(options.media.size_name, options.media.size_width, options.media.size_length);
    const Resampling resampling =
        options.print_quality == IPP_QUALITY_DRAFT ? Resampling::Nearest : Resampling::Filtered;
    cv::Mat page =
        PrinterPage(rgb, paper.pixelWidth, paper.pixelHeight, resampling, Profile(), fitting, orientation);
    if (options.print_color_mode == PAPPL_COLOR_MODE_MONOCHROME) {
        cv::Mat grey;
        cv::cvtColor(page, grey, cv::COLOR_RGB2GRAY);
        cv::cvtColor(grey, page, cv::COLOR_GRAY2RGB);
    }

    std::lock_guard turn(PrinterTurn(printer));
    // The printer makes at most 99 copies of a page at a time.
    for (int left = std::max(options.copies, 1); left > 0; left -= 99) {
        uint32_t handle = 0;
        if (!OpenForJob(job, printer, *serial, handle))
            return papplJobIsCanceled(job);
        const PageOutcome outcome = SendPage(handle, page, {paper.paperCode, std::min(left, 99)},
                                             [job] { return papplJobIsCanceled(job); });
        if (outcome.cancelled)
            return true;
        if (outcome.failure != 0) {
            Fail(job, printer, TroubleFor(outcome.failure, outcome.detail));
            return false;
        }
    }
    ShowTrouble(printer, {});
    // The library's and OpenCV's page-sized blocks go back to the system
    // instead of staying in the heap between jobs.
    malloc_trim(0);
    return true;
}

bool EndPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned)
{
    const JobPage& page = *PageOf(job);
    if (page.lines < unsigned(page.rgb.rows))
        return Refuse(job, "The page ended after " + std::to_string(page.lines) + " of its " +
                               std::to_string(page.rgb.rows) + " lines.");
    return PrintPage(job, *options, page.rgb, Fitting::Stretch);
}

// Documents larger than this are not printed.
constexpr uintmax_t MaxDocumentFile = 256u << 20;

std::vector<uint8_t> ReadJobFile(pappl_job_t* job, std::string& problem)
{
    std::ifstream in(papplJobGetFilename(job), std::ios::binary);
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(papplJobGetFilename(job), error);
    if (!in || error) {
        problem = "The document cannot be read back from the spool.";
        return {};
    }
    if (size > MaxDocumentFile) {
        problem = "The document is larger than 256 MB.";
        return {};
    }
    std::vector<uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    if (size_t(in.gcount()) != size) {
        problem = "The document cannot be read back from the spool.";
        return {};
    }
    return bytes;
}

// The photo decoded no larger than the paper needs, then printed.
bool PrintPictureWith(pappl_job_t* job, const pappl_pr_options_t& options, const std::vector<uint8_t>& file)
{
    const Paper& paper = PaperFor(options.media.size_name, options.media.size_width, options.media.size_length);
    DecodedPicture picture = DecodePicture(file, {paper.pixelWidth, paper.pixelHeight});
    if (!picture.problem.empty())
        return Refuse(job, picture.problem);
    if (papplJobIsCanceled(job))
        return true;
    const Fitting fitting = options.print_scaling == PAPPL_SCALING_FIT ? Fitting::Fit : Fitting::Fill;
    papplJobSetImpressions(job, 1);
    const bool printed = PrintPage(job, options, picture.rgb, fitting, picture.orientation);
    if (printed)
        papplJobSetImpressionsCompleted(job, 1);
    return printed;
}

// pappl_mime_filter_cb_t for JPEG and PNG photos: decoded here, within
// bounds, instead of by PAPPL's own filters, which have none.
bool PrintPicture(pappl_job_t* job, pappl_device_t*, void*)
{
    if (!papplJobGetFilename(job))
        return false; // PAPPL came back to a job whose spool file it has removed: nothing to print
    std::string problem;
    const std::vector<uint8_t> file = ReadJobFile(job, problem);
    if (!problem.empty())
        return Refuse(job, problem);
    pappl_pr_options_t* options = papplJobCreatePrintOptions(job, 1, true);
    if (!options)
        return Refuse(job, "The job's options cannot be read.");
    const bool printed = PrintPictureWith(job, *options, file);
    papplJobDeletePrintOptions(options);
    return printed;
}

// pappl_mime_filter_cb_t for PDF: each page drawn by Poppler, then printed
// as a photo is, all copies of a page together.
bool PrintPdf(pappl_job_t* job, pappl_device_t*, void*)
{
    if (!papplJobGetFilename(job))
        return false; // as for a photo
    std::string problem;
    const std::vector<uint8_t> file = ReadJobFile(job, problem);
    if (!problem.empty())
        return Refuse(job, problem);
    const PdfDocument pdf(file);
    if (!pdf.problem().empty())
        return Refuse(job, pdf.problem());
    pappl_pr_options_t* options = papplJobCreatePrintOptions(job, unsigned(pdf.pages()), false);
    if (!options)
        return Refuse(job, "The job's options cannot be read.");
    const Fitting fitting = options->print_scaling == PAPPL_SCALING_FIT ? Fitting::Fit : Fitting::Fill;
    papplJobSetImpressions(job, pdf.pages());
    bool printed = true;
    for (int index = 0; printed && index < pdf.pages() && !papplJobIsCanceled(job); ++index) {
        const cv::Mat page = pdf.page(index, MaxRasterSide());
        if (page.empty())
            printed = Refuse(job, "Page " + std::to_string(index + 1) + " of the PDF cannot be drawn.");
        else if ((printed = PrintPage(job, *options, page, fitting)))
            papplJobSetImpressionsCompleted(job, 1);
    }
    papplJobDeletePrintOptions(options);
    return printed;
}

bool EndJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*)
{
    delete PageOf(job);
    papplJobSetData(job, nullptr);
    return true;
}

void FillMedia(pappl_pr_driver_data_t* data)
{
    data->num_media = 0;
    for (const Paper& paper : Papers())
        data->media[data->num_media++] = paper.name;
    data->num_source = 1;
    data->source[0] = "main";
    data->num_type = 1;
    data->type[0] = "photographic-glossy";
    data->media_default = MediaFor(Papers().front());
    data->media_ready[0] = data->media_default;
    // The printer prints every page borderless. Each paper is offered with a
    // nominal margin too (a hundredth of a millimetre): CUPS then has a size of
    // the default's name (4x6, not only 4x6.Borderless), so its default is one
    // of ours and not Letter, and it renders to the whole sheet.
    data->borderless = true;
    data->left_right = 1;
    data->bottom_top = 1;
}

} // namespace

pappl_pr_driver_t* Drivers()
{
    static pappl_pr_driver_t drivers[] = {
        {DriverName, "Framewise MV-820", "MFG:Framewise;MDL:MV-820;", nullptr},
    };
    return drivers;
}

int DriverCount()
{
    return 1;
}

bool FillDriver(pappl_system_t*, const char* driverName, const char*, const char*, pappl_pr_driver_data_t* data,
                ipp_t**, void*)
{
    if (std::strcmp(driverName, DriverName) != 0)
        return false;
    data->rstartjob_cb = StartJob;
    data->rstartpage_cb = StartPage;
    data->rwriteline_cb = WriteLine;
    data->rendpage_cb = EndPage;
    data->rendjob_cb = EndJob;
    // PAPPL 1.3 reads the driver's format for every job, so it must be set;
    // photos reach PrintPicture through the filters registered to it.
    data->format = PictureFormat;
    std::snprintf(data->make_and_model, sizeof data->make_and_model, "Framewise MV-820");
    data->ppm = 1;
    data->ppm_color = 1;
    data->kind = PAPPL_KIND_PHOTO;
    data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_COLOR | PAPPL_COLOR_MODE_MONOCHROME;
    data->color_default = PAPPL_COLOR_MODE_COLOR;
    data->content_default = PAPPL_CONTENT_PHOTO;
    data->quality_default = IPP_QUALITY_HIGH;
    data->scaling_default = PAPPL_SCALING_FILL;
    data->raster_types = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    // Photos and pages are turned to the paper whatever this says.
    data->orient_default = IPP_ORIENT_PORTRAIT;
    data->sides_supported = PAPPL_SIDES_ONE_SIDED;
    data->sides_default = PAPPL_SIDES_ONE_SIDED;
    data->num_resolution = 1;
    data->x_resolution[0] = data->y_resolution[0] = 300;
    data->x_default = data->y_default = 300;
    FillMedia(data);
    return true;
}

const char* AutoAddDriver(const char*, const char* deviceUri, const char*, void*)
{
    return SerialOf(deviceUri) ? DriverName : nullptr;
}

void AddPictureFilters(pappl_system_t* system)
{
    papplSystemAddMIMEFilter(system, "image/jpeg", PictureFormat, PrintPicture, nullptr);
    papplSystemAddMIMEFilter(system, "image/png", PictureFormat, PrintPicture, nullptr);
    QuietPdfErrors();
    papplSystemAddMIMEFilter(system, "application/pdf", PictureFormat, PrintPdf, nullptr);
}

void UsePrinterProfile(PrinterProfile profile)
{
    Profile() = std::move(profile);
}
