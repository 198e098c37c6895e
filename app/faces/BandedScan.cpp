#include "BandedScan.h"

#include <dlib/opencv/cv_image.h>

#include <algorithm>
#include <atomic>
#include <future>

namespace {

using Scanner = FaceDetector::image_scanner_type;

// How many levels the detector's pyramid has: each 5/6 of the last, down to its least size.
unsigned long LevelCount(const cv::Mat& grey, const Scanner& scanner, unsigned long most)
{
    dlib::rectangle rect(grey.cols, grey.rows);
    unsigned long count = 0;
    do {
        rect = dlib::pyramid_down<6>().rect_down(rect);
        ++count;
    } while (rect.width() >= scanner.get_min_pyramid_layer_width()
             && rect.height() >= scanner.get_min_pyramid_layer_height()
             && count < std::min(most, scanner.get_max_pyramid_levels()));
    return count;
}

// The pyramid, made while the first level is scanned: a level's bands wait for it.
class Pyramid {
public:
    Pyramid(const cv::Mat& grey, unsigned long count)
        : store_(count), views_(count), made_(count)
    {
        views_[0] = grey;
        made_[0].set_value();
        for (unsigned long k = 0; k < count; ++k)
            ready_.push_back(made_[k].get_future().share());
    }

    unsigned long Size() const { return views_.size(); }

    // As pyramid_down sizes them.
    long Rows(unsigned long k) const
    {
        long rows = views_[0].rows;
        while (k-- > 0)
            rows = 5 * rows / 6;
        return rows;
    }

    void Make()
    {
        unsigned long k = 1;
        try {
            for (; k < store_.size(); ++k) {
                dlib::pyramid_down<6>()(dlib::cv_image<unsigned char>(views_[k - 1]), store_[k]);
                views_[k] = cv::Mat(int(store_[k].nr()), int(store_[k].nc()), CV_8UC1, dlib::image_data(store_[k]),
                                    std::size_t(dlib::width_step(store_[k])));
                made_[k].set_value();
            }
        } catch (...) {
            // Bands waiting for the missing levels stop rather than wait for ever.
            for (; k < store_.size(); ++k)
                made_[k].set_exception(std::current_exception());
            throw;
        }
    }

    const cv::Mat& Level(unsigned long k) const
    {
        ready_[k].get();
        return views_[k];
    }

private:
    std::vector<dlib::array2d<unsigned char>> store_;
    std::vector<cv::Mat> views_;
    std::vector<std::promise<void>> made_;
    std::vector<std::shared_future<void>> ready_;
};

// Rows of one level. A band keeps the detections centred in its core; it
// reaches beyond the core by the window and the features' context, so those
// score as in the whole level.
struct Band {
    unsigned long level;
    long top, bottom, coreTop, coreBottom;
};

std::vector<Band> Bands(const Pyramid& pyramid, const Scanner& scanner, int threads)
{
    const long cell = long(scanner.get_cell_size());
    const long reach = (long(scanner.get_fhog_window_height()) / 2 + 3) * cell;
    std::vector<Band> bands;
    for (unsigned long l = 0; l < pyramid.Size(); ++l) {
        const long height = pyramid.Rows(l);
        const long count = std::clamp(height / (4 * reach), 1L, long(threads));
        // Cores start on a cell, so each band's cells are the level's own.
        const auto edge = [&](long k) { return k == count ? height : k * height / count / cell * cell; };
        for (long k = 0; k < count; ++k)
            bands.push_back({l, std::max(0L, edge(k) - reach), std::min(height, edge(k + 1) + reach), edge(k),
                             edge(k + 1)});
    }
    return bands;
}

void ScanBand(const FaceDetector& detector, const cv::Mat& level, const Band& band,
              std::vector<dlib::rect_detection>& found)
{
    // The scanner keeps the band's features, so each thread has its own.
    thread_local Scanner scanner;
    scanner.copy_configuration(detector.get_scanner());
    scanner.set_max_pyramid_levels(1);
    scanner.load(dlib::cv_image<unsigned char>(level.rowRange(int(band.top), int(band.bottom))));
    const dlib::pyramid_down<6> down;
    std::vector<std::pair<double, dlib::rectangle>> dets;
    for (unsigned long d = 0; d < detector.num_detectors(); ++d) {
        const double threshold = detector.get_w(d)(scanner.get_num_dimensions());
        scanner.detect(detector.get_processed_w(d).get_detect_argument(), dets, threshold);
        for (const auto& [score, rect] : dets) {
            const dlib::rectangle inLevel = dlib::translate_rect(rect, 0, band.top);
            const long centre = dlib::center(inLevel).y();
            if (centre >= band.coreTop && centre < band.coreBottom)
                found.push_back({score - threshold, d, down.rect_up(inLevel, band.level)});
        }
    }
}

} // namespace

std::vector<dlib::rect_detection> ScanInBands(const FaceDetector& detector, const cv::Mat& grey, unsigned long levels,
                                              int threads)
{
    Pyramid pyramid(grey, LevelCount(grey, detector.get_scanner(), levels));
    const std::vector<Band> bands = Bands(pyramid, detector.get_scanner(), threads);
    std::atomic<std::size_t> next = 0;
    const auto work = [&] {
        std::vector<dlib::rect_detection> found;
        for (std::size_t k; (k = next++) < bands.size();)
            ScanBand(detector, pyramid.Level(bands[k].level), bands[k], found);
        return found;
    };
    std::vector<std::future<std::vector<dlib::rect_detection>>> helpers;
    for (int t = 1; t < std::min(threads, int(bands.size())); ++t)
        helpers.push_back(std::async(std::launch::async, work));
    pyramid.Make();
    std::vector<dlib::rect_detection> all = work();
    for (auto& helper : helpers)
        for (const dlib::rect_detection& d : helper.get())
            all.push_back(d);
    // The detector's own suppression: the strongest first, none overlapping a stronger one.
    std::sort(all.rbegin(), all.rend());
    std::vector<dlib::rect_detection> kept;
    for (const dlib::rect_detection& d : all)
        if (std::none_of(kept.begin(), kept.end(),
                         [&](const dlib::rect_detection& k) { return detector.get_overlap_tester()(k.rect, d.rect); }))
            kept.push_back(d);
    return kept;
}
