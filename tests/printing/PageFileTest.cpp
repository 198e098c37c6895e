#include "Bitmap24.h"
#include "ColourTransform.h"
#include "JpegDecoder.h"
#include "PageFile.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <lcms2.h>

namespace {

// A saved JPEG page carries the sRGB profile, so other programs show it as
// it was composed; reading it back converts nothing.
TEST(SavePageFile, JpegPageCarriesTheSrgbProfile)
{
    QTemporaryDir folder;
    const QString name = folder.filePath("page.jpg");
    const QImage page = ZonePlate(300, 200);
    SavePageFile(page, name, PageFileFormat::Jpeg);

    EmbeddedProfile profile;
    QImage plain = DecodeJpegFile(name, {}, &profile);
    ASSERT_FALSE(profile.damaged);
    EXPECT_EQ(profile.bytes, SrgbProfileBytes());
    cmsHPROFILE read = cmsOpenProfileFromMem(profile.bytes.constData(), cmsUInt32Number(profile.bytes.size()));
    ASSERT_NE(read, nullptr);
    char description[64] = {};
    cmsGetProfileInfoASCII(read, cmsInfoDescription, "en", "US", description, sizeof description);
    EXPECT_STREQ(description, "sRGB built-in");
    cmsCloseProfile(read);

    QImage converted = plain;
    ASSERT_TRUE(ConvertEmbeddedToSrgb(converted, profile));
    EXPECT_LE(LargestDifference(converted, plain), 1);
}

} // namespace
