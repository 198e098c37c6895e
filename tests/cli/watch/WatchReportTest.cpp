#include "WatchReport.h"

#include "FileNameCodec.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

Finished At(const QString& photo, SheetOutcome outcome)
{
    return {photo, std::move(outcome), {}, {}, false, QDateTime(QDate(2026, 12, 15), QTime(23, 58, 1))};
}

} // namespace

TEST(WatchReport, SaysInOneLineWhatBecameOfEachPhoto)
{
    Finished saved = At("a.jpg", {SheetEnd::Saved, 0, {}});
    saved.output = "/pages/a.jpg";
    Finished recovered = At("a.jpg", {SheetEnd::Printed, 0, {}});
    recovered.recovered = true;
    const struct {
        Finished finished;
        const char* line;
    } cases[] = {
        {At("a.jpg", {SheetEnd::Printed, 0, {}}), "23:58:01 a.jpg printed"},
        {At("a.jpg", {SheetEnd::Failed, 0x22031100, "出错了：570626304 (0x22031100: unknown media)"}),
         "23:58:01 a.jpg failed: 出错了：570626304 (0x22031100: unknown media)"},
        {At("a.jpg", {SheetEnd::Failed, 0, "slot 1: 未检测到人脸\nslot 2: 未检测到人脸"}),
         "23:58:01 a.jpg failed: slot 1: 未检测到人脸; slot 2: 未检测到人脸"},
        {At("a.jpg", {SheetEnd::PrinterAway, 0, "找不到打印机"}), "23:58:01 a.jpg waiting: 找不到打印机"},
        {saved, "23:58:01 a.jpg saved /pages/a.jpg"},
        {recovered, "23:58:01 a.jpg printed (after a restart)"},
        {At(DecodeFileName("\xD5\xD5\xC6\xAC.jpg"), {SheetEnd::Printed, 0, {}}), "23:58:01 照片.jpg printed"},
        {At(DecodeFileName("caf\xE9.jpg"), {SheetEnd::Printed, 0, {}}), "23:58:01 café.jpg printed"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SheetLine(c.finished), QString::fromUtf8(c.line));
}

TEST(WatchReport, GivesMachinesOneJsonObjectPerLine)
{
    Finished failed = At("a.jpg", {SheetEnd::Failed, 0x22031100, "unknown media"});
    failed.movedTo = "failed/a.jpg";
    const QByteArray line = SheetJson(failed, 4);
    EXPECT_FALSE(line.contains('\n'));
    const QJsonObject json = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(json["photo"].toString(), "a.jpg");
    EXPECT_EQ(json["template"].toInt(), 4);
    EXPECT_EQ(json["outcome"].toString(), "failed");
    EXPECT_EQ(json["code"].toInteger(), 0x22031100);
    EXPECT_EQ(json["moved_to"].toString(), "failed/a.jpg");
    EXPECT_EQ(json["time"].toString(), "2026-12-15T23:58:01");
    EXPECT_FALSE(json["recovered"].toBool());
}

TEST(WatchReport, DrawsTheProgressBarInProportion)
{
    EXPECT_EQ(ProgressBar("a.jpg", 0, "正在准备打印...", 10), "a.jpg [----------]   0% 正在准备打印...");
    EXPECT_EQ(ProgressBar("a.jpg", 45, "正在发送图像：45%", 10), "a.jpg [####------]  45% 正在发送图像：45%");
    EXPECT_EQ(ProgressBar("a.jpg", 130, "正在打印...", 10), "a.jpg [##########] 100% 正在打印...");
}
