#include "PrintLog.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QDateTime Morning(QDate(2026, 12, 15), QTime(9, 5, 7));

QByteArray Bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PrintLog, KeepsEachDaysPrintsInTheirOrder)
{
    QTemporaryDir dir;
    const PrintLog log(dir.filePath("log"));
    const PrintRecord first{Morning, QStringLiteral("一寸8张（5寸）"), 1, QStringLiteral("已打印")};
    const PrintRecord second{Morning.addSecs(90), QStringLiteral("二寸"), 3, QStringLiteral("相纸用完：请装入相纸后重试")};
    log.append(first);
    log.append(second);
    log.append({Morning.addDays(1), QStringLiteral("二寸"), 2, QStringLiteral("已打印")});
    const PrintDay day = log.day(Morning.date());
    EXPECT_EQ(day.records, (std::vector<PrintRecord>{first, second}));
    EXPECT_TRUE(day.problem.isEmpty());
    EXPECT_EQ(log.day(Morning.date().addDays(1)).records.size(), 1u);
    EXPECT_TRUE(log.day(Morning.date().addDays(2)).records.empty());
}

// A damaged or foreign log is told, read as far as it can be and never changed.
TEST(PrintLog, ABadFileIsToldAndLeftAsItIs)
{
    QTemporaryDir dir;
    const PrintLog log(dir.path());
    const QString path = log.pathFor(Morning.date());
    const QByteArray bad = "{\"time\":\"2026-12-15T09:00:00\",\"template\":\"二寸\",\"copies\":2,\"outcome\":\"已打印\"}\n"
                           "not json\n\xFF\xFE\n{\"time\":\"x\",\"template\":\"a\",\"copies\":1,\"outcome\":\"\"}\n"
                           "{\"time\":\"2026-12-15T09:01:00\",\"template\":\"二寸\",\"copies\":0,\"outcome\":\"已打印\"}\n"
                           "{\"time\":\"2026-12-15T09:02:00\",\"templ"; // a kill mid-line
    Write(path, bad);
    PrintDay day = log.day(Morning.date());
    EXPECT_EQ(day.records.size(), 1u);
    EXPECT_TRUE(day.problem.contains(QStringLiteral("5 行无法读取"))) << day.problem.toStdString();
    EXPECT_EQ(Bytes(path), bad);

    // The next print starts a line of its own.
    log.append({Morning.addSecs(600), QStringLiteral("二寸"), 1, QStringLiteral("已打印")});
    EXPECT_TRUE(Bytes(path).startsWith(bad + '\n'));
    EXPECT_EQ(log.day(Morning.date()).records.size(), 2u);

    Write(path, QByteArray(PrintLog::MaxDayBytes + 1, '{'));
    day = log.day(Morning.date());
    EXPECT_TRUE(day.records.empty());
    EXPECT_TRUE(day.problem.contains(QStringLiteral("过大"))) << day.problem.toStdString();
    EXPECT_EQ(QFile(path).size(), PrintLog::MaxDayBytes + 1);
}

TEST(PrintLog, AFolderThatCannotBeWrittenThrowsItsName)
{
    QTemporaryDir dir;
    Write(dir.filePath("file"), "x");
    const PrintLog log(dir.filePath("file/log")); // below a file
    EXPECT_THROW(log.append({Morning, QStringLiteral("二寸"), 1, QStringLiteral("已打印")}), std::runtime_error);
}

} // namespace
