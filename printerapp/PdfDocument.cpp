#include "PdfDocument.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-global.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>

PdfDocument::PdfDocument(std::span<const uint8_t> file)
{
    if (file.size() > size_t(INT_MAX)) {
        problem_ = "The PDF is too large.";
        return;
    }
    document_.reset(poppler::document::load_from_raw_data(reinterpret_cast<const char*>(file.data()),
                                                          int(file.size())));
    if (!document_)
        problem_ = "The PDF is damaged.";
    else if (document_->is_locked())
        problem_ = "The PDF is protected by a password.";
    else if (document_->pages() < 1)
        problem_ = "The PDF has no pages.";
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::pages() const
{
    return problem_.empty() ? document_->pages() : 0;
}

cv::Mat PdfDocument::page(int index, int maxSide) const
{
    const std::unique_ptr<poppler::page> page(document_->create_page(index));
    if (!page)
        return {};
    const poppler::rectf box = page->page_rect();
    const double longest = std::max(box.width(), box.height()); // points
    if (!(longest > 0))
        return {};
    const double dpi = std::min(300.0, maxSide * 72.0 / longest);
    poppler::page_renderer renderer;
    renderer.set_image_format(poppler::image::format_bgr24);
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid() || image.width() <= 0 || image.height() <= 0 || image.width() > maxSide + 1 ||
        image.height() > maxSide + 1)
        return {};
    const cv::Mat bgr(image.height(), image.width(), CV_8UC3, const_cast<char*>(image.const_data()),
                      size_t(image.bytes_per_row()));
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return rgb;
}

void QuietPdfErrors()
{
    poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr);
}
