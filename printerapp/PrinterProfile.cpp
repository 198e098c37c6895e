#include "PrinterProfile.h"

#include <lcms2.h>

#include <cstdlib>

PrinterProfile PrinterProfile::fromEnvironment(std::string& problem)
{
    PrinterProfile result;
    const char* path = std::getenv("FRAMEWISE_PRINTER_PROFILE");
    if (!path || !*path)
        return result;
    cmsHPROFILE printer = cmsOpenProfileFromFile(path, "r");
    if (!printer) {
        problem = std::string("the printer profile cannot be read: ") + path;
        return result;
    }
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHTRANSFORM transform =
        cmsCreateTransform(srgb, TYPE_RGB_8, printer, TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    cmsCloseProfile(srgb);
    cmsCloseProfile(printer);
    if (!transform) {
        problem = std::string("the printer profile is not an RGB output profile: ") + path;
        return result;
    }
    result.transform_ = std::shared_ptr<void>(transform, [](void* t) { cmsDeleteTransform(t); });
    return result;
}

void PrinterProfile::apply(cv::Mat& bgr) const
{
    if (!transform_)
        return;
    for (int y = 0; y < bgr.rows; ++y)
        cmsDoTransform(transform_.get(), bgr.ptr(y), bgr.ptr(y), cmsUInt32Number(bgr.cols));
}
