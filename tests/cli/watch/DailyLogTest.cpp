#include "DailyLog.h"
#include "WatchJournal.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(DailyLog, WritesAHeaderOnceAndALinePerSheet)
{
    QTemporaryDir dir;
    const DailyLog log(dir.path());
    const QDateTime morning(QDate(2026, 12, 15), QTime(9, 5, 7));
    log.append(morning, "a.jpg", 2, {SheetEnd::Printed, 0, {}});
    log.append(morning.addSecs(60), "b,c.jpg", 2, {SheetEnd::Failed, 0x22031100, "色带或相纸有问题，请检查"});
    log.append(morning.addDays(1), "d.jpg", 2, {SheetEnd::Saved, 0, {}});
    QFile today(dir.filePath("framewise-watch-2026-12-15.csv"));
    ASSERT_TRUE(today.open(QIODevice::ReadOnly));
    EXPECT_EQ(today.readAll(), "\xEF\xBB\xBFtime,photo,template,outcome,code,reason\r\n"
                               "2026-12-15 09:05:07,a.jpg,2,printed,,\r\n"
                               "2026-12-15 09:06:07,\"b,c.jpg\",2,failed,0x22031100,色带或相纸有问题，请检查\r\n");
    EXPECT_TRUE(QFile::exists(dir.filePath("framewise-watch-2026-12-16.csv")));
}

TEST(DailyLog, CellsStayTextInASpreadsheet)
{
    const struct {
        const char* text;
        const char* cell;
    } cases[] = {
        {"a.jpg", "a.jpg"},
        {"a,b.jpg", "\"a,b.jpg\""},
        {"say \"hi\".jpg", "\"say \"\"hi\"\".jpg\""},
        {"=HYPERLINK(1).jpg", "'=HYPERLINK(1).jpg"},
        {"+1.jpg", "'+1.jpg"},
        {"-1.jpg", "'-1.jpg"},
        {"@a.jpg", "'@a.jpg"},
        {"line\nbreak.jpg", "\"line\nbreak.jpg\""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CsvCell(QString::fromUtf8(c.text)), QString::fromUtf8(c.cell)) << c.text;
}

TEST(WatchJournal, KeepsTheJobInHandAndForgetsItWhenCleared)
{
    QTemporaryDir dir;
    const WatchJournal journal(dir.filePath(".job"));
    EXPECT_FALSE(journal.load());
    const JobRecord job{"照片 1.jpg", 1234, 1'797'000'000'123, JobStage::Ended, dir.filePath("out/照片 1.jpg"),
                        {SheetEnd::Failed, 0x22031100, "出错了"}};
    journal.write(job);
    const std::optional<JobRecord> loaded = journal.load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->photo, job.photo);
    EXPECT_EQ(loaded->size, job.size);
    EXPECT_EQ(loaded->modifiedMs, job.modifiedMs);
    EXPECT_EQ(loaded->stage, job.stage);
    EXPECT_EQ(loaded->output, job.output);
    EXPECT_EQ(loaded->outcome.end, job.outcome.end);
    EXPECT_EQ(loaded->outcome.code, job.outcome.code);
    EXPECT_EQ(loaded->outcome.reason, job.outcome.reason);
    journal.clear();
    EXPECT_FALSE(journal.load());
}
