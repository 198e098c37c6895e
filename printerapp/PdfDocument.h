#pragma once

#include <opencv2/core/mat.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace poppler {
class document;
}

// A PDF drawn by Poppler, page by page, within bounds.
class PdfDocument {
public:
    // `file` must outlive the document.
    explicit PdfDocument(std::span<const uint8_t> file);
    ~PdfDocument();

    // Why the PDF cannot be printed; empty when it opened.
    [[nodiscard]] const std::string& problem() const { return problem_; }
    [[nodiscard]] int pages() const;
    // Page `index` as 8-bit RGB at 300 dpi, or less so that no side passes
    // `maxSide` pixels; empty when the page cannot be drawn.
    [[nodiscard]] cv::Mat page(int index, int maxSide) const;

private:
    std::unique_ptr<poppler::document> document_;
    std::string problem_;
};

// Poppler's complaints about damaged files go nowhere instead of flooding
// standard error; call once before any PDF is opened.
void QuietPdfErrors();
