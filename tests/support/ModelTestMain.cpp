#include <gtest/gtest.h>

#include <QGuiApplication>

// Text drawing needs the application's font database; test discovery runs this
// program at build time, without the test environment, so it defaults to
// the offscreen platform itself.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The fast face models are made once for the build, not in the user's cache.
    qputenv("XDG_CACHE_HOME", FRAMEWISE_TEST_CACHE);
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
