#include "FaceModelCache.h"
#include "LandmarkModelCache.h"

#include <gtest/gtest.h>

#include <dlib/array2d.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace {

std::string Serialized(const dlib::shape_predictor& model)
{
    std::ostringstream out;
    dlib::serialize(model, out);
    return out.str();
}

// A small landmark model of dlib's own making: 68 points on a circle, two
// cascades of three full trees on random pixels.
dlib::shape_predictor TinyModel(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-1, 1);
    dlib::matrix<float, 0, 1> shape(136);
    for (long k = 0; k < 68; ++k) {
        shape(2 * k) = float(std::cos(k * 0.0924));
        shape(2 * k + 1) = float(std::sin(k * 0.0924));
    }
    std::vector<std::vector<dlib::impl::regression_tree>> forests(2);
    std::vector<std::vector<dlib::vector<float, 2>>> pixels(2);
    for (std::size_t c = 0; c < 2; ++c) {
        for (int p = 0; p < 10; ++p)
            pixels[c].emplace_back(value(random), value(random));
        forests[c].resize(3);
        for (dlib::impl::regression_tree& tree : forests[c]) {
            for (unsigned long s = 0; s < 3; ++s)
                tree.splits.push_back({s, (s + 4 + c) % 10, value(random)});
            tree.leaf_values.resize(4);
            for (auto& leaf : tree.leaf_values) {
                leaf.set_size(136);
                for (long k = 0; k < 136; ++k)
                    leaf(k) = value(random) / 100;
            }
        }
    }
    return dlib::shape_predictor(shape, forests, pixels);
}

// Whether the model places every point where dlib's own predictor of
// TinyModel(seed) does, for boxes inside and across the edges of noise.
testing::AssertionResult PlacesAsDlib(const LandmarkPredictor& model, unsigned seed)
{
    const dlib::shape_predictor dlibs = TinyModel(seed);
    std::mt19937 random(7);
    dlib::array2d<unsigned char> image(120, 160);
    for (int round = 0; round < 3; ++round) {
        for (long y = 0; y < image.nr(); ++y)
            for (long x = 0; x < image.nc(); ++x)
                image[y][x] = static_cast<unsigned char>(random());
        for (const dlib::rectangle& box :
             {dlib::rectangle(10, 10, 90, 90), dlib::rectangle(-20, 40, 60, 140), dlib::rectangle(100, 5, 170, 50)}) {
            const dlib::full_object_detection ours = model(image, box), theirs = dlibs(image, box);
            if (ours.num_parts() != theirs.num_parts())
                return testing::AssertionFailure() << ours.num_parts() << " points";
            for (unsigned long k = 0; k < ours.num_parts(); ++k)
                if (ours.part(k) != theirs.part(k))
                    return testing::AssertionFailure() << "point " << k << " of box " << box;
        }
    }
    return testing::AssertionSuccess();
}

class LandmarkModelCache : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        saved = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
    }
    void TearDown() override { qputenv("XDG_CACHE_HOME", saved); }

    // Writes a model file and returns what dlib makes of it.
    std::string WriteModel(unsigned seed, const QDateTime& modified = QDateTime::currentDateTime())
    {
        const std::string bytes = Serialized(TinyModel(seed));
        {
            QFile file(modelPath);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes.data(), qint64(bytes.size()));
        }
        QFile file(modelPath);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        EXPECT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
        return bytes;
    }

    QString CacheFile(const QString& pattern) const
    {
        const QStringList names = QDir(FaceModelCacheFolder()).entryList({pattern}, QDir::Files);
        return names.size() == 1 ? FaceModelCacheFolder() + '/' + names.front() : QString();
    }

    QTemporaryDir folder;
    QString modelPath = folder.filePath(QStringLiteral("model.dat"));
    QByteArray saved;
};

TEST_F(LandmarkModelCache, TheLandmarkModelIsDlibsOwnFromItsFileAndFromTheCacheMadeOfIt)
{
    const QDateTime modified = QDateTime::currentDateTime().addDays(-3);
    const std::string model = WriteModel(1, modified);
    EXPECT_TRUE(PlacesAsDlib(*ReadLandmarkModel(modelPath), 1));
    ASSERT_FALSE(CacheFile(QStringLiteral("landmarks-*.bin")).isEmpty());

    // The source spoilt but of the same size and time: only the cache can give the model.
    {
        QFile file(modelPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(qsizetype(model.size()), 'x'));
    }
    QFile file(modelPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    EXPECT_TRUE(PlacesAsDlib(*ReadLandmarkModel(modelPath), 1));
}

TEST_F(LandmarkModelCache, AChangedModelFileIsReadAgain)
{
    WriteModel(1, QDateTime::currentDateTime().addDays(-3));
    (void)ReadLandmarkModel(modelPath);
    WriteModel(2);
    EXPECT_TRUE(PlacesAsDlib(*ReadLandmarkModel(modelPath), 2));
}

TEST_F(LandmarkModelCache, ADamagedCacheIsMadeAgainFromTheModel)
{
    // After the header, the mean face, the cascade count, the first cascade's
    // pixels with their anchors and offsets, and its tree and split counts.
    const qint64 firstSplit = 8 + 8 + 8 + 4 + 136 * 4 + 4 + 4 + 10 * 12 + 4 + 4;
    const std::vector<std::pair<const char*, std::function<void(QByteArray&)>>> damages = {
        {"cut short", [](QByteArray& b) { b.truncate(b.size() / 2); }},
        {"bytes after its end", [](QByteArray& b) { b.append("more"); }},
        {"another file", [](QByteArray& b) { b[0] = 'X'; }},
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"a split on a pixel it has not", [&](QByteArray& b) { b.replace(firstSplit, 4, QByteArray(4, '\xff')); }},
        {"a huge tree count", [&](QByteArray& b) { b.replace(firstSplit - 8, 4, QByteArray(4, '\x7f')); }},
    };
    WriteModel(3, QDateTime::currentDateTime().addDays(-3));
    (void)ReadLandmarkModel(modelPath);
    const QString cachePath = CacheFile(QStringLiteral("landmarks-*.bin"));
    QFile cache(cachePath);
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QByteArray good = cache.readAll();
    cache.close();
    for (const auto& [name, damage] : damages) {
        QByteArray bytes = good;
        damage(bytes);
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write(bytes);
        cache.close();
        EXPECT_TRUE(PlacesAsDlib(*ReadLandmarkModel(modelPath), 3)) << name;
        ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
        EXPECT_EQ(cache.readAll(), good) << name;
        cache.close();
    }
}

TEST_F(LandmarkModelCache, ABrokenModelFileIsTold)
{
    const std::string model = WriteModel(1);
    QFile file(modelPath);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(qint64(model.size() / 2));
    file.close();
    EXPECT_THROW((void)ReadLandmarkModel(modelPath), std::runtime_error);
    EXPECT_THROW((void)ReadLandmarkModel(folder.filePath(QStringLiteral("none.dat"))), std::runtime_error);
    EXPECT_TRUE(CacheFile(QStringLiteral("landmarks-*.bin")).isEmpty());
}

} // namespace
