#include "BandedScan.h"

#include "Bitmap24.h"
#include "RealPortrait.h"
#include "Resize.h"

#include <dlib/opencv/cv_image.h>
#include <gtest/gtest.h>

#include <QPainter>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

// Faces centred on the rows where two, three and four bands meet.
cv::Mat FacesOnBandEdges(QImage& keep)
{
    QImage head = RealPortrait().copy(100, 10, 260, 260);
    ScaleBitmap(head, 0.7);
    keep = NewBitmap24(3 * head.width(), 1200, QColor(192, 184, 180));
    QPainter painter(&keep);
    const struct {
        int column, centre;
    } faces[] = {{0, 300}, {0, 600}, {0, 900}, {1, 400}, {1, 800}, {2, 150}, {2, 1050}};
    for (const auto& f : faces)
        painter.drawImage(f.column * head.width(), f.centre - head.height() / 2, head);
    painter.end();
    keep = keep.convertToFormat(QImage::Format_Grayscale8);
    return cv::Mat(keep.height(), keep.width(), CV_8UC1, keep.bits(), std::size_t(keep.bytesPerLine()));
}

FaceDetector WithLevels(const FaceDetector& detector, unsigned long levels)
{
    FaceDetector::image_scanner_type scanner;
    scanner.copy_configuration(detector.get_scanner());
    scanner.set_max_pyramid_levels(levels);
    std::vector<FaceDetector::feature_vector_type> weights;
    for (unsigned long k = 0; k < detector.num_detectors(); ++k)
        weights.push_back(detector.get_w(k));
    return FaceDetector(scanner, detector.get_overlap_tester(), weights);
}

void Sort(std::vector<dlib::rect_detection>& found)
{
    std::sort(found.begin(), found.end(), [](const dlib::rect_detection& a, const dlib::rect_detection& b) {
        return std::tuple(a.rect.top(), a.rect.left(), a.weight_index) < std::tuple(b.rect.top(), b.rect.left(), b.weight_index);
    });
}

} // namespace

TEST(BandedScan, FindsWhatOneScanOfTheWholeImageFindsWhateverTheBands)
{
    QImage keep;
    const cv::Mat grey = FacesOnBandEdges(keep);
    const FaceDetector detector = MakeFaceDetector();
    const struct {
        unsigned long levels;
        int threads;
    } cases[] = {{1000, 1}, {1000, 2}, {1000, 3}, {1000, 4}, {2, 4}};
    std::map<unsigned long, std::vector<dlib::rect_detection>> scans;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels << " levels on " << c.threads << " threads");
        std::vector<dlib::rect_detection>& expected = scans[c.levels];
        if (expected.empty())
            WithLevels(detector, c.levels)(dlib::cv_image<unsigned char>(grey), expected);
        ASSERT_GE(expected.size(), 7u) << "every face, each once";
        std::vector<dlib::rect_detection> found = ScanInBands(detector, grey, c.levels, c.threads);
        Sort(expected);
        Sort(found);
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].rect, expected[k].rect);
            EXPECT_EQ(found[k].weight_index, expected[k].weight_index);
            EXPECT_NEAR(found[k].detection_confidence, expected[k].detection_confidence, 1e-9);
        }
    }
}
