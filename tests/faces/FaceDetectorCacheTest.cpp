#include "FaceDetectorCache.h"
#include "FaceModelCache.h"

#include <gtest/gtest.h>

#include <dlib/image_processing/frontal_face_detector.h>

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include <sstream>

namespace {

std::string Serialized(const FaceDetector& detector)
{
    std::ostringstream out;
    dlib::serialize(detector, out);
    return out.str();
}

TEST(FaceDetectorCache, TheDetectorIsDlibsOwnFromItsCodeAndFromTheCache)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.path()));
    const std::string dlibs = Serialized(dlib::get_frontal_face_detector());
    EXPECT_EQ(Serialized(MakeFaceDetector()), dlibs);
    const QStringList cached = QDir(FaceModelCacheFolder()).entryList({QStringLiteral("face-detector-*.bin")});
    ASSERT_EQ(cached.size(), 1);
    EXPECT_EQ(Serialized(MakeFaceDetector()), dlibs);

    QFile cache(FaceModelCacheFolder() + '/' + cached.front());
    ASSERT_TRUE(cache.open(QIODevice::ReadWrite));
    cache.seek(cache.size() / 2);
    cache.write("damage");
    cache.close();
    EXPECT_EQ(Serialized(MakeFaceDetector()), dlibs);
    qputenv("XDG_CACHE_HOME", saved);
}

} // namespace
