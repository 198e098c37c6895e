#include "MemoryBudget.h"
#include "PictureFile.h"
#include "PictureLoading.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// Large decodes wait for each other instead of adding up.
TEST(MemoryBudget, TakersNeverHoldMoreThanTheBudgetTogether)
{
    MemoryBudget budget(100);
    std::atomic<qint64> held{0}, mostHeld{0};
    std::vector<std::thread> takers;
    for (qint64 bytes : {70, 70, 40, 250, 30, 60}) {
        takers.emplace_back([&, bytes] {
            const BudgetShare share(budget, bytes);
            const qint64 now = held += std::min<qint64>(bytes, 100);
            qint64 most = mostHeld;
            while (now > most && !mostHeld.compare_exchange_weak(most, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            held -= std::min<qint64>(bytes, 100);
        });
    }
    for (std::thread& taker : takers)
        taker.join();
    EXPECT_LE(mostHeld, 100);
    EXPECT_EQ(held, 0);
}

// A progressive file holds the coefficients of the whole picture however small
// the thumbnail; a baseline one only the reduced rows.
TEST(MemoryBudget, ProgressiveJpegCountsItsWholePicture)
{
    QTemporaryDir folder;
    QImage picture(1000, 1000, QImage::Format_RGB888);
    picture.fill(Qt::darkCyan);
    for (bool progressive : {false, true}) {
        QImageWriter writer(folder.filePath(progressive ? "p.jpg" : "b.jpg"), "jpeg");
        writer.setProgressiveScanWrite(progressive);
        ASSERT_TRUE(writer.write(picture));
    }
    const QSize cell(101, 78);
    EXPECT_LT(PictureMemoryNeeded(folder.filePath("b.jpg"), cell), 200'000);
    EXPECT_GT(PictureMemoryNeeded(folder.filePath("p.jpg"), cell), 1000 * 1000 * 2);
    EXPECT_EQ(PictureMemoryNeeded(folder.filePath("missing.jpg"), cell), 0);

    const LoadedPicture thumbnail = LoadThumbnail(folder.filePath("p.jpg"), cell);
    EXPECT_TRUE(thumbnail.error.isEmpty());
    EXPECT_EQ(thumbnail.bitmap.size(), QSize(78, 78));
}

} // namespace
