#include "Mv820Driver.h"

#include "DeviceScheme.h"
#include "PageSender.h"
#include "PaperSizes.h"
#include "PrinterLibrary.h"
#include "PrinterPage.h"
#include "PrinterReasons.h"

#include "MV820API.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>

namespace {

PrinterProfile& Profile()
{
    static PrinterProfile profile;
    return profile;
}

// The page PAPPL is rendering for a job, 8-bit RGB.
struct JobPage {
    cv::Mat rgb;
    int pagesEnded = 0;
};

// PAPPL renders a photo once for every copy; the printer makes the copies
// of one page itself, faster and without sending the page again.
bool PrinterMakesCopies(pappl_job_t* job)
{
    const char* format = papplJobGetFormat(job);
    return format && (std::strcmp(format, "image/jpeg") == 0 || std::strcmp(format, "image/png") == 0);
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

bool StartJob(pappl_job_t* job, pappl_pr_options_t*, pappl_device_t*)
{
    papplJobSetData(job, new JobPage);
    return true;
}

bool StartPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned)
{
    const cups_page_header2_t& header = options->header;
    if (header.cupsBitsPerPixel != 24 || header.cupsWidth == 0 || header.cupsHeight == 0) {
        papplJobSetMessage(job, "Unsupported raster: %u bits per pixel.", header.cupsBitsPerPixel);
        return false;
    }
    PageOf(job)->rgb = cv::Mat(int(header.cupsHeight), int(header.cupsWidth), CV_8UC3, cv::Scalar::all(255));
    return true;
}

bool WriteLine(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned y, const unsigned char* line)
{
    cv::Mat& rgb = PageOf(job)->rgb;
    if (int(y) >= rgb.rows)
        return true;
    std::memcpy(rgb.ptr(int(y)), line, std::min<size_t>(options->header.cupsBytesPerLine, size_t(rgb.cols) * 3));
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

bool EndPage(pappl_job_t* job, pappl_pr_options_t* options, pappl_device_t*, unsigned)
{
    const bool copiesByPrinter = PrinterMakesCopies(job);
    if (copiesByPrinter && PageOf(job)->pagesEnded++ > 0)
        return true;
    const int copies = copiesByPrinter ? std::clamp(options->copies, 1, 99) : 1;
    pappl_printer_t* printer = papplJobGetPrinter(job);
    const auto serial = SerialOf(papplPrinterGetDeviceURI(printer));
    if (!serial)
        return false;
    const Paper& paper = PaperNamed(options->media.size_name);
    const Resampling resampling =
        options->print_quality == IPP_QUALITY_DRAFT ? Resampling::Nearest : Resampling::Filtered;
    const cv::Mat page = PrinterPage(PageOf(job)->rgb, paper.pixelWidth, paper.pixelHeight, resampling, Profile());

    std::lock_guard turn(PrinterTurn(printer));
    uint32_t handle = 0;
    const uint32_t opened = PrinterLibrary::instance().open(*serial, handle);
    if (opened != 0) {
        Fail(job, printer, TroubleFor(opened, TA_GetLastError(0)));
        return false;
    }
    const PageOutcome outcome =
        SendPage(handle, page, {paper.paperCode, copies}, [job] { return papplJobIsCanceled(job); });
    if (outcome.cancelled)
        return true;
    if (outcome.failure != 0) {
        Fail(job, printer, TroubleFor(outcome.failure, outcome.detail));
        return false;
    }
    ShowTrouble(printer, {});
    return true;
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
    data->borderless = true;
    data->left_right = 0;
    data->bottom_top = 0;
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
    // No format of its own: every document reaches the raster callbacks.
    data->format = nullptr;
    std::snprintf(data->make_and_model, sizeof data->make_and_model, "Framewise MV-820");
    data->ppm = 1;
    data->ppm_color = 1;
    data->kind = PAPPL_KIND_PHOTO;
    data->color_supported = PAPPL_COLOR_MODE_AUTO | PAPPL_COLOR_MODE_COLOR;
    data->color_default = PAPPL_COLOR_MODE_COLOR;
    data->content_default = PAPPL_CONTENT_PHOTO;
    data->quality_default = IPP_QUALITY_HIGH;
    data->scaling_default = PAPPL_SCALING_FILL;
    data->raster_types = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    data->force_raster_type = PAPPL_PWG_RASTER_TYPE_SRGB_8;
    data->orient_default = IPP_ORIENT_NONE;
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

void UsePrinterProfile(PrinterProfile profile)
{
    Profile() = std::move(profile);
}
