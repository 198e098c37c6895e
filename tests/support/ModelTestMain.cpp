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
    QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
