#include "CmykJpeg.h"

#include <csetjmp>
#include <cstdlib>
#include <cstdio>
#include <jpeglib.h>
#include <lcms2.h>

#include <memory>
#include <vector>

namespace {

struct Failure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's default would end the program.
void Abandon(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr, int) {}

// Adobe's files (every Photoshop CMYK JPEG) store the inks inverted.
cv::Mat ToRgb(const std::vector<uint8_t>& cmyk, int width, int height, const std::vector<uint8_t>& icc,
              bool inverted)
{
    const std::unique_ptr<void, decltype(&cmsCloseProfile)> source(
        cmsOpenProfileFromMem(icc.data(), cmsUInt32Number(icc.size())), cmsCloseProfile);
    if (!source || cmsGetColorSpace(source.get()) != cmsSigCmykData)
        return {};
    const std::unique_ptr<void, decltype(&cmsCloseProfile)> srgb(cmsCreate_sRGBProfile(), cmsCloseProfile);
    const std::unique_ptr<void, decltype(&cmsDeleteTransform)> transform(
        cmsCreateTransform(source.get(), inverted ? TYPE_CMYK_8_REV : TYPE_CMYK_8, srgb.get(), TYPE_RGB_8,
                           INTENT_PERCEPTUAL, 0),
        cmsDeleteTransform);
    if (!transform)
        return {};
    cv::Mat rgb(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
        cmsDoTransform(transform.get(), cmyk.data() + size_t(y) * size_t(width) * 4, rgb.ptr(y),
                       cmsUInt32Number(width));
    return rgb;
}

} // namespace

cv::Mat CmykJpegAsRgb(std::span<const uint8_t> file, int64_t maxPixels, int reduction)
{
    jpeg_decompress_struct info{};
    Failure failure{};
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = Abandon;
    failure.manager.emit_message = Quiet;
    // Only plain pointers cross the jump (volatile: set after it), so no
    // destructor is skipped.
    std::vector<uint8_t>* volatile cmyk = nullptr;
    JOCTET* volatile icc = nullptr;
    if (setjmp(failure.jump)) {
        delete cmyk;
        std::free(icc);
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    unsigned iccLength = 0;
    const bool isCmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    if (!isCmyk || int64_t(info.image_width) * info.image_height > maxPixels ||
        !jpeg_read_icc_profile(&info, const_cast<JOCTET**>(&icc), &iccLength)) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    info.out_color_space = JCS_CMYK;
    info.scale_num = 1;
    info.scale_denom = unsigned(reduction);
    jpeg_start_decompress(&info);
    const int width = int(info.output_width), height = int(info.output_height);
    cmyk = new std::vector<uint8_t>(size_t(width) * size_t(height) * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = cmyk->data() + size_t(info.output_scanline) * size_t(width) * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    const bool inverted = info.saw_Adobe_marker;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    const std::vector<uint8_t> profile(icc, icc + iccLength);
    std::free(icc);
    const std::unique_ptr<std::vector<uint8_t>> pixels(cmyk);
    return ToRgb(*pixels, width, height, profile, inverted);
}
