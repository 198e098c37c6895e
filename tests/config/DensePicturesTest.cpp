#include "DensePictures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(DenseName, GoesBeforeTheExtension)
{
    EXPECT_EQ(DenseName("bt_ok.bmp", 2), "bt_ok@2x.bmp");
    EXPECT_EQ(DenseName("img.bg/back.jpg", 3), "img.bg/back@3x.jpg");
    EXPECT_EQ(DenseName("noextension", 2), "noextension@2x");
    EXPECT_EQ(DenseName("bt_ok.bmp", 1), "bt_ok.bmp");
}

// Our button beside its dense pictures, listed with its checksum.
class DenseChoice : public ::testing::Test {
protected:
    void SetUp() override
    {
        Write(button, "ours");
        Write(dir.filePath("bt_ok@2x.bmp"), "ours at 2x");
        Write(dir.filePath("bt_ok@3x.bmp"), "ours at 3x");
        Write(dir.filePath(DensePictureList), "bt_cancel.bmp 0123\nbt_ok.bmp " + FileChecksum(button) + "\n");
    }

    QTemporaryDir dir;
    const QString button = dir.filePath("bt_ok.bmp");
};

TEST_F(DenseChoice, NearestDenserPictureForTheRatio)
{
    const struct {
        double ratio;
        const char* file;
        int scale;
    } cases[] = {{1.0, "bt_ok.bmp", 1},    {1.25, "bt_ok@2x.bmp", 2}, {1.5, "bt_ok@2x.bmp", 2},
                 {2.0, "bt_ok@2x.bmp", 2}, {2.5, "bt_ok@3x.bmp", 3}, {4.0, "bt_ok@3x.bmp", 3}};
    for (const auto& c : cases) {
        const DensePicture chosen = PictureForDensity(button, c.ratio);
        EXPECT_EQ(chosen.path, dir.filePath(c.file)) << c.ratio;
        EXPECT_EQ(chosen.scale, c.scale) << c.ratio;
    }
    QFile::remove(dir.filePath("bt_ok@2x.bmp"));
    EXPECT_EQ(PictureForDensity(button, 2.0).path, dir.filePath("bt_ok@3x.bmp"));
}

TEST_F(DenseChoice, StudiosOwnPictureOrNoListKeepsThe1xPicture)
{
    Write(button, "the studio's own");
    EXPECT_EQ(PictureForDensity(button, 2.0).scale, 1);
    Write(button, "ours");
    ASSERT_EQ(PictureForDensity(button, 2.0).scale, 2);
    QFile::remove(dir.filePath(DensePictureList));
    EXPECT_EQ(PictureForDensity(button, 2.0).scale, 1);
    const QString unlisted = dir.filePath("bt_cancel.bmp");
    Write(unlisted, "not ours");
    EXPECT_EQ(PictureForDensity(unlisted, 2.0).path, unlisted);
}

} // namespace
