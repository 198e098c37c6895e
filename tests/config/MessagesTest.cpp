#include "Messages.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class Recorder final : public MessageSink {
public:
    void show(const QString& text) override { shown << text; }
    QStringList shown;
};

} // namespace

TEST(Messages, GoToTheInstalledSinkUntilTheDefaultIsRestored)
{
    Recorder recorder;
    EXPECT_EQ(SetMessageSink(&recorder), nullptr);
    ShowMessage("本软件已经运行！");
    EXPECT_EQ(SetMessageSink(nullptr), &recorder);
    ShowMessage("to stderr");
    EXPECT_EQ(recorder.shown, QStringList{"本软件已经运行！"});
}
