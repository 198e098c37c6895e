#include "FileNameCodec.h"
#include "HotFolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include <unistd.h>

namespace {

// A kill: no handler of the program catches it.
struct Killed {};

enum class KillPoint { None, BeforePageSent, AfterPageSent, AfterEnded, AfterLogged };

// A printer that holds a page once it is sent, ends as it is told, and can
// die at a step.
struct FakePrinter {
    SheetOutcome outcome{SheetEnd::Printed, 0, {}};
    KillPoint kill = KillPoint::None;
    int pages = 0;

    [[nodiscard]] HotFolder::SheetMaker maker()
    {
        return [this](const QString&, const QString& output, const HotFolder::PageSent& pageSent) {
            if (kill == KillPoint::BeforePageSent)
                throw Killed{};
            if (!output.isEmpty()) {
                QFile page(output);
                if (!page.open(QIODevice::WriteOnly))
                    throw std::runtime_error("cannot write the page");
                return SheetOutcome{SheetEnd::Saved, 0, {}};
            }
            ++pages;
            pageSent();
            if (kill == KillPoint::AfterPageSent)
                throw Killed{};
            return outcome;
        };
    }
};

class HotFolderTest : public testing::Test {
protected:
    [[nodiscard]] QString path(const QString& name) const { return dir_.filePath(name); }

    // By the name's bytes, which need not be UTF-8.
    void photo(const QString& name, const QByteArray& bytes = "photo") const
    {
        std::FILE* file = std::fopen(EncodeFileName(path(name)).constData(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), file);
        std::fclose(file);
    }

    [[nodiscard]] HotFolder hotFolder(const QString& outFolder = {}) { return {dir_.path(), 3, outFolder, printer_.maker()}; }

    // A start of the watch: the job a kill left, then every photo there.
    void watchOnce(const QString& outFolder = {})
    {
        HotFolder folder = hotFolder(outFolder);
        (void)folder.recover();
        for (const Sighting& next : LookAtFolder(dir_.path()))
            (void)folder.take(next);
    }

    [[nodiscard]] QStringList logLines() const
    {
        QFile log(DailyLog(dir_.path()).pathFor(QDate::currentDate()));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(log.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        lines.removeFirst();
        for (QString& line : lines)
            line = line.section(u',', 1); // the time varies
        return lines;
    }

    // By bytes too: QDir cannot remove a name that is not UTF-8.
    void remove(const QString& name) const { std::filesystem::remove_all(EncodeFileName(path(name)).toStdString()); }

    void TearDown() override
    {
        for (const char* name : {"done", "failed"})
            remove(name);
    }

    [[nodiscard]] bool exists(const QString& name) const
    {
        return ::access(EncodeFileName(path(name)).constData(), F_OK) == 0;
    }

    QTemporaryDir dir_;
    FakePrinter printer_;
};

} // namespace

TEST_F(HotFolderTest, PutsEachPhotoWhereItsOutcomeSays)
{
    const struct {
        const char* name;
        SheetOutcome outcome;
        const char* movedTo;
        const char* logLine;
        const char* reasonFile;
    } cases[] = {
        {"printed", {SheetEnd::Printed, 0, {}}, "done/a.jpg", "a.jpg,3,printed,,", nullptr},
        {"printer error", {SheetEnd::Failed, 0x22031100, "出错了：570626304"}, "failed/a.jpg", "a.jpg,3,failed,0x22031100,出错了：570626304",
         "出错了：570626304\n0x22031100\n"},
        {"cancelled: stays", {SheetEnd::Cancelled, 0, "已取消"}, "", "a.jpg,3,cancelled,,已取消", nullptr},
        {"no printer: stays, waiting", {SheetEnd::PrinterAway, 0, "找不到打印机"}, "", "a.jpg,3,waiting,,找不到打印机", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remove("done");
        remove("failed");
        QFile::remove(DailyLog(dir_.path()).pathFor(QDate::currentDate()));
        photo("a.jpg");
        printer_.outcome = c.outcome;
        HotFolder folder = hotFolder();
        const Finished finished = folder.take(LookAtFolder(dir_.path()).front());
        EXPECT_EQ(finished.movedTo, QString::fromUtf8(c.movedTo));
        EXPECT_EQ(exists("a.jpg"), finished.movedTo.isEmpty());
        EXPECT_EQ(logLines(), c.logLine ? QStringList{QString::fromUtf8(c.logLine)} : QStringList{});
        EXPECT_FALSE(QFile::exists(folder.journalPath()));
        QFile reason(path("failed/a.jpg.txt"));
        EXPECT_EQ(reason.open(QIODevice::ReadOnly), c.reasonFile != nullptr);
        if (c.reasonFile) {
            EXPECT_EQ(QString::fromUtf8(reason.readAll()), QString::fromUtf8(c.reasonFile));
        }
    }
}

TEST_F(HotFolderTest, APhotoThatCannotBeMadeFailsWithTheReason)
{
    photo("a.jpg");
    HotFolder folder(dir_.path(), 3, {}, [](const QString&, const QString&, const HotFolder::PageSent&) -> SheetOutcome {
        throw std::runtime_error("图像数据已损坏或不完整");
    });
    const Finished finished = folder.take(LookAtFolder(dir_.path()).front());
    EXPECT_EQ(finished.movedTo, QStringLiteral("failed/a.jpg"));
    EXPECT_EQ(finished.outcome.reason, QStringLiteral("图像数据已损坏或不完整"));
    EXPECT_EQ(logLines(), QStringList{"a.jpg,3,failed,,图像数据已损坏或不完整"});

    // Taken away while its sheet was being made: nothing to move, and the watch goes on.
    photo("b.jpg");
    HotFolder gone(dir_.path(), 3, {}, [](const QString& photoPath, const QString&, const HotFolder::PageSent&) -> SheetOutcome {
        QFile::remove(photoPath);
        throw std::runtime_error("文件不存在");
    });
    EXPECT_EQ(gone.take(LookAtFolder(dir_.path()).front()).movedTo, QString());
    EXPECT_FALSE(exists("failed/b.jpg.txt"));
}

// Each kill point leaves what a real kill there leaves; the restart must
// print the photo exactly once in all, move it, and log it once.
TEST_F(HotFolderTest, ARestartAfterAKillAtAnyStepPrintsThePhotoOnce)
{
    const QString name = DecodeFileName("\xD5\xD5\xC6\xAC.jpg"); // GBK from a Windows camera tool
    for (const KillPoint kill :
         {KillPoint::BeforePageSent, KillPoint::AfterPageSent, KillPoint::AfterEnded, KillPoint::AfterLogged}) {
        SCOPED_TRACE(int(kill));
        remove("done");
        QFile::remove(DailyLog(dir_.path()).pathFor(QDate::currentDate()));
        photo(name);
        printer_ = FakePrinter{};
        const Sighting seen = LookAtFolder(dir_.path()).front();
        HotFolder folder = hotFolder();
        if (kill == KillPoint::AfterEnded || kill == KillPoint::AfterLogged) {
            printer_.pages = 1;
            const JobStage stage = kill == KillPoint::AfterEnded ? JobStage::Ended : JobStage::Logged;
            WatchJournal(folder.journalPath()).write({name, seen.size, seen.modifiedMs, stage, {}, {SheetEnd::Printed, 0, {}}});
            if (kill == KillPoint::AfterLogged)
                DailyLog(dir_.path()).append(QDateTime::currentDateTime(), name, 3, {SheetEnd::Printed, 0, {}});
        } else {
            printer_.kill = kill;
            EXPECT_THROW((void)folder.take(seen), Killed);
            printer_.kill = KillPoint::None;
        }
        watchOnce();
        EXPECT_EQ(printer_.pages, 1);
        EXPECT_TRUE(exists("done/" + name));
        EXPECT_EQ(LookAtFolder(dir_.path()).size(), 0u);
        EXPECT_EQ(logLines(), QStringList{ShownFileName(name) + ",3,printed,,"});
        EXPECT_FALSE(QFile::exists(folder.journalPath()));
    }
}

// Killed between the last block and PRINT, the journal already says the page
// is sent: the printer's state decides whether it is sent again.
TEST_F(HotFolderTest, AfterAKillAtPrintThePrinterSaysWhetherThePageIsOut)
{
    const struct {
        const char* name;
        std::optional<bool> printing;
        qint64 journalAgeMs;
        int pagesSent;
    } cases[] = {
        {"printing it", true, 0, 1},
        {"idle at once: it never got PRINT", false, 0, 2},
        {"cannot be asked", std::nullopt, 0, 1},
        {"idle, but long enough after to have printed it", false, HotFolder::PrintTakesAtLeastMs + 500, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        remove("done");
        QFile::remove(DailyLog(dir_.path()).pathFor(QDate::currentDate()));
        photo("a.jpg");
        printer_ = FakePrinter{};
        const auto ask = [&c] { return c.printing; };
        HotFolder first(dir_.path(), 3, {}, printer_.maker(), ask);
        printer_.kill = KillPoint::AfterPageSent;
        EXPECT_THROW((void)first.take(LookAtFolder(dir_.path()).front()), Killed);
        printer_.kill = KillPoint::None;
        QFile journal(first.journalPath());
        ASSERT_TRUE(journal.open(QIODevice::ReadWrite));
        ASSERT_TRUE(journal.setFileTime(QDateTime::currentDateTime().addMSecs(-c.journalAgeMs),
                                        QFileDevice::FileModificationTime));
        journal.close();

        HotFolder second(dir_.path(), 3, {}, printer_.maker(), ask);
        const std::optional<Finished> recovered = second.recover();
        EXPECT_EQ(recovered.has_value(), c.pagesSent == 1);
        for (const Sighting& next : LookAtFolder(dir_.path()))
            (void)second.take(next);
        EXPECT_EQ(printer_.pages, c.pagesSent);
        EXPECT_TRUE(exists("done/a.jpg"));
        EXPECT_EQ(logLines(), QStringList{"a.jpg,3,printed,,"});
    }
}

// Kills are not the photo's fault and never send it away; crashes, marked on
// the way down, do once there were MaxCrashes of them.
TEST_F(HotFolderTest, OnlyAPhotoThatCrashesTheWatchAgainAndAgainIsLeftOut)
{
    photo("a.jpg");
    printer_.kill = KillPoint::BeforePageSent;
    for (int start = 1; start <= MaxCrashes + 2; ++start)
        EXPECT_THROW(watchOnce(), Killed);
    EXPECT_TRUE(exists("a.jpg"));
    // Each mark stands for a crash of the start before.
    for (int crash = 1; crash < MaxCrashes; ++crash) {
        QFile(hotFolder().crashMarkPath()).open(QIODevice::WriteOnly);
        EXPECT_THROW(watchOnce(), Killed);
    }
    QFile(hotFolder().crashMarkPath()).open(QIODevice::WriteOnly);
    printer_.kill = KillPoint::None;
    watchOnce();
    EXPECT_EQ(printer_.pages, 0);
    EXPECT_TRUE(exists("failed/a.jpg"));
    EXPECT_EQ(logLines(), QStringList{"a.jpg,3,failed,,the watch crashed 3 times while making this sheet"});
}

// A printer condition is logged once while it lasts, the photo staying;
// once it clears the photo prints.
TEST_F(HotFolderTest, APrinterConditionIsLoggedOnceAndThePhotoWaits)
{
    photo("a.jpg");
    HotFolder folder = hotFolder();
    printer_.outcome = {SheetEnd::PrinterAway, 0x22111100, "no media"};
    for (int attempt = 0; attempt < 3; ++attempt)
        EXPECT_EQ(folder.take(LookAtFolder(dir_.path()).front()).movedTo, QString());
    printer_.outcome = {SheetEnd::PrinterAway, 0, "找不到打印机"};
    (void)folder.take(LookAtFolder(dir_.path()).front());
    printer_.outcome = {SheetEnd::Printed, 0, {}};
    EXPECT_EQ(folder.take(LookAtFolder(dir_.path()).front()).movedTo, QStringLiteral("done/a.jpg"));
    EXPECT_EQ(logLines(), (QStringList{"a.jpg,3,waiting,0x22111100,no media", "a.jpg,3,waiting,,找不到打印机", "a.jpg,3,printed,,"}));
}

TEST_F(HotFolderTest, ASavedPageIsFoundOnRestartAndNeverReplaced)
{
    const QString out = path("pages");
    QDir().mkpath(out);
    QFile(out + "/a.jpg").open(QIODevice::WriteOnly); // a page from an earlier day
    photo("a.jpg");
    {
        HotFolder folder = hotFolder(out);
        const Finished finished = folder.take(LookAtFolder(dir_.path()).front());
        EXPECT_EQ(finished.output, out + "/a-2.jpg");
    }
    // A kill after the page was written, before the outcome was: the restart takes the page as saved.
    photo("b.jpg");
    const Sighting seen = LookAtFolder(dir_.path()).front();
    WatchJournal(hotFolder(out).journalPath()).write({"b.jpg", seen.size, seen.modifiedMs, JobStage::Taken, out + "/b-7.jpg", {}});
    QFile(out + "/b-7.jpg").open(QIODevice::WriteOnly);
    const std::optional<Finished> recovered = hotFolder(out).recover();
    ASSERT_TRUE(recovered);
    EXPECT_EQ(recovered->outcome.end, SheetEnd::Saved);
    EXPECT_TRUE(exists("done/b.jpg"));
    EXPECT_FALSE(QFile::exists(out + "/b.jpg")) << "not made a second time";
    EXPECT_EQ(logLines(), (QStringList{"a.jpg,3,saved,,", "b.jpg,3,saved,,"}));
}

TEST_F(HotFolderTest, APhotoOfTheSameNameIsKeptBesideTheFirst)
{
    photo("a.jpg");
    watchOnce();
    photo("a.jpg", "another photo");
    watchOnce();
    EXPECT_TRUE(exists("done/a.jpg"));
    EXPECT_TRUE(exists("done/a-2.jpg"));
    EXPECT_EQ(printer_.pages, 2);
}

TEST_F(HotFolderTest, ANameTooLongForItsNewPlaceIsShortenedKeepingItsEnds)
{
    // 255 bytes, the most a name can have: "NAME.txt" and "NAME-2.jpg" would not fit.
    const QString name = QStringLiteral("start") + QString(80, u'照') + QStringLiteral("xx") + QStringLiteral("-end.jpg");
    ASSERT_EQ(EncodeFileName(name).size(), 255);
    const auto fits = [&](const QString& moved, const QString& folder) {
        SCOPED_TRACE(moved.toStdString());
        EXPECT_TRUE(moved.startsWith(folder + QStringLiteral("/start")));
        EXPECT_TRUE(moved.endsWith(QStringLiteral("-end.jpg")) || moved.contains(QStringLiteral("-end-")));
        EXPECT_LE(EncodeFileName(moved.mid(folder.size() + 1)).size() + 4, 255);
        EXPECT_TRUE(exists(moved));
    };
    printer_.outcome = {SheetEnd::Failed, 0, "出错了"};
    photo(name);
    HotFolder folder = hotFolder();
    const Finished failed = folder.take(LookAtFolder(dir_.path()).front());
    fits(failed.movedTo, "failed");
    EXPECT_TRUE(exists(failed.movedTo + ".txt"));

    printer_.outcome = {SheetEnd::Printed, 0, {}};
    QStringList moved;
    for (int k = 0; k < 2; ++k) {
        photo(name);
        moved << folder.take(LookAtFolder(dir_.path()).front()).movedTo;
        fits(moved.back(), "done");
    }
    EXPECT_NE(moved[0], moved[1]);
    EXPECT_TRUE(moved[1].endsWith(QStringLiteral("-2.jpg")));
    EXPECT_EQ(logLines().size(), 3);
}

TEST_F(HotFolderTest, ARecordForAnotherFileOfTheNameIsDropped)
{
    photo("a.jpg");
    const Sighting seen = LookAtFolder(dir_.path()).front();
    WatchJournal(hotFolder().journalPath()).write({"a.jpg", seen.size + 1, seen.modifiedMs, JobStage::PageSent, {}, {}});
    EXPECT_FALSE(hotFolder().recover());
    watchOnce();
    EXPECT_EQ(printer_.pages, 1) << "the photo now there is a new one";
}

// A journal is outside input: what this program never writes is set aside,
// said, and never acted on; the photo it names is made as any other.
TEST_F(HotFolderTest, ADamagedJournalIsSetAsideUnused)
{
    photo("a.jpg");
    photo("x");
    const Sighting seen = *LookAt(dir_.path(), "a.jpg");
    const auto job = [&](const char* field, const char* value) {
        return QStringLiteral(R"({"photo": "a.jpg", "size": %1, "modified_ms": %2, "stage": 1, "output": "", "end": 0,
                                 "code": 0, "reason": "", "crashes": 0, "logged_at_ms": 0, "log_bytes": -1, "%3": %4})")
            .arg(seen.size)
            .arg(seen.modifiedMs)
            .arg(QString::fromUtf8(field), QString::fromUtf8(value))
            .toUtf8();
    };
    const struct {
        const char* name;
        QByteArray text;
    } cases[] = {
        {"stage out of range", job("stage", "9")},
        {"not JSON", "not json"},
        {"too large", QByteArray(70'000, ' ')},
        {"NUL in the name", job("photo", "\"a.jpg%00x\"")},
        {"a path out of the folder", job("photo", "\"..%2F..%2Fx\"")},
        {"dot-dot", job("photo", "\"..\"")},
        {"a name too long", job("photo", ("\"" + QByteArray(256, 'a') + "\"").constData())},
        {"crashes beyond bounds", job("crashes", "2147483647")},
        {"a fraction", job("size", "1.5")},
        {"a page file outside --out", job("output", "\"%2Ftmp%2Fx.jpg\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile journal(hotFolder().journalPath());
        ASSERT_TRUE(journal.open(QIODevice::WriteOnly));
        journal.write(c.text);
        journal.close();
        HotFolder folder = hotFolder();
        EXPECT_FALSE(folder.recover());
        ASSERT_EQ(folder.notices().size(), 1);
        EXPECT_TRUE(folder.notices().front().contains(u"set aside")) << folder.notices().front().toStdString();
        EXPECT_FALSE(QFile::exists(folder.journalPath()));
        EXPECT_EQ(printer_.pages, 0);
        EXPECT_TRUE(exists("a.jpg"));
        EXPECT_TRUE(exists("x"));
    }
    EXPECT_TRUE(exists(".framewise-watch-job.damaged-10"));
    // The well-formed record, for comparison, is acted on.
    WatchJournal(hotFolder().journalPath()).write({"a.jpg", seen.size, seen.modifiedMs, JobStage::PageSent, {}, {}});
    EXPECT_TRUE(hotFolder().recover());
    EXPECT_TRUE(exists("done/a.jpg"));
}

// A kill after the log's line and before the journal said so: the restart
// finds the line there and writes no second one.
TEST_F(HotFolderTest, ALogLineIsWrittenOnceAcrossAKill)
{
    photo("a.jpg");
    const Sighting seen = LookAtFolder(dir_.path()).front();
    const DailyLog log(dir_.path());
    const QDateTime when = QDateTime::currentDateTime();
    JobRecord job{"a.jpg", seen.size, seen.modifiedMs, JobStage::Ended, {}, {SheetEnd::Printed, 0, {}}};
    job.loggedAtMs = when.toMSecsSinceEpoch();
    job.logBytes = log.bytesOn(when.date());
    WatchJournal(hotFolder().journalPath()).write(job);
    log.append(when, "a.jpg", 3, job.outcome);
    ASSERT_TRUE(hotFolder().recover());
    EXPECT_EQ(logLines(), QStringList{"a.jpg,3,printed,,"});
    EXPECT_TRUE(exists("done/a.jpg"));
}
