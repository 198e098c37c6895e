#include "Bitmap24.h"
#include "CliFixture.h"
#include "EmulatorProcess.h"
#include "PictureFile.h"
#include "RealPortrait.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>
#include <QTransform>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

using framewise::test::EmulatorProcess;

// Whether the condition holds within the time, looked at every few milliseconds.
bool Eventually(const std::function<bool()>& condition, int withinMs = 30000)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > withinMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

// The picture as the bytes of a file in the format.
QByteArray Encoded(const QImage& picture, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, format, 95));
    return bytes;
}

const QByteArray& PortraitJpeg()
{
    static const QByteArray bytes = Encoded(RealPortrait(), "JPEG");
    return bytes;
}

int PagesPrinted(const EmulatorProcess& printer)
{
    return int(QDir(QString::fromStdString(printer.outputFolder().string()))
                   .entryList({QStringLiteral("page-*.bmp")}, QDir::Files)
                   .size());
}

// A running `framewise-cli watch`.
class Watcher {
public:
    Watcher(const QString& workDir, const QStringList& args)
    {
        process_.setWorkingDirectory(workDir);
        process_.start(QStringLiteral(FRAMEWISE_CLI), QStringList{"watch"} + args);
        EXPECT_TRUE(process_.waitForStarted());
    }
    ~Watcher()
    {
        if (process_.state() != QProcess::NotRunning)
            kill();
    }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Asks it to stop between sheets (SIGINT also cancels a print); its exit
    // status, -1 when it did not exit.
    int stop(int signal = SIGTERM)
    {
        ::kill(pid_t(process_.processId()), signal);
        if (!process_.waitForFinished(30000))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }
    // Its exit status once it ends by itself within the time, else -1.
    int ended(int withinMs)
    {
        if (!process_.waitForFinished(withinMs))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

    void kill()
    {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(10000);
    }
    [[nodiscard]] bool running() const { return process_.state() == QProcess::Running; }
    // Whether the kernel tells it of the folder's news yet: photos dropped
    // from then on are seen as they arrive, not as found at the start.
    [[nodiscard]] bool watching() const
    {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(process_.processId());
        for (const QString& fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[64] = {};
            if (::readlink(QFile::encodeName(fds + u'/' + fd).constData(), target, sizeof target - 1) > 0 &&
                std::string_view(target).find("inotify") != std::string_view::npos)
                return true;
        }
        return false;
    }
    // What it wrote so far; complete once it stopped.
    QByteArray out()
    {
        out_ += process_.readAllStandardOutput();
        return out_;
    }
    QByteArray err()
    {
        err_ += process_.readAllStandardError();
        return err_;
    }

private:
    QProcess process_;
    QByteArray out_, err_;
};

class WatchCli : public Cli {
protected:
    void SetUp() override
    {
        Cli::SetUp();
        QDir(dir_.path()).mkdir(QStringLiteral("in"));
    }

    [[nodiscard]] QString in(const QString& name) const { return path(QStringLiteral("in/") + name); }

    // Watches in/ for template 1, with a short settle time; returns once it
    // watches (or has ended).
    [[nodiscard]] std::unique_ptr<Watcher> watch(const QStringList& args) const
    {
        auto watcher =
            std::make_unique<Watcher>(dir_.path(), QStringList{"in", "--template", "1", "--settle", "0.2"} + args);
        EXPECT_TRUE(Eventually([&] { return watcher->watching() || !watcher->running(); }));
        return watcher;
    }

    void drop(const QString& name, const QByteArray& bytes = PortraitJpeg()) const { WriteFile(in(name), bytes); }

    // The files in in/FOLDER by name, as "a.jpg b.jpg".
    [[nodiscard]] std::string namesIn(const QString& folder) const
    {
        return QDir(in(folder)).entryList(QDir::Files, QDir::Name).join(u' ').toStdString();
    }

    [[nodiscard]] bool finishedIn(const QString& folder, int count) const
    {
        return QDir(in(folder)).entryList(QDir::Files).size() >= count;
    }

    // The daily logs' lines, headers left out; fails the test where a log has no header.
    [[nodiscard]] QStringList logLines() const
    {
        QStringList lines;
        for (const QString& name :
             QDir(in(QString())).entryList({QStringLiteral("framewise-watch-*.csv")}, QDir::Files, QDir::Name)) {
            QFile file(in(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            // With a byte-order mark, so a spreadsheet reads it as UTF-8.
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBFtime,photo,template,outcome,code,reason\r\n")) << bytes.constData();
            const QStringList fileLines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            lines += fileLines.mid(1);
        }
        return lines;
    }

    // The stage the journal of the job in hand holds; -1 when there is none.
    [[nodiscard]] int journalStage() const
    {
        QFile journal(in(QStringLiteral(".framewise-watch-job")));
        if (!journal.open(QIODevice::ReadOnly))
            return -1;
        return QJsonDocument::fromJson(journal.readAll()).object().value(u"stage").toInt(-1);
    }
};

// "2026-12-16 00:12:03,NAME,1,OUTCOME,CODE,REASON": a code comes with its reason.
void ExpectLogLine(const QString& line, const QString& photo, const QString& outcome, const QString& code = {})
{
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    EXPECT_TRUE(time.match(line.section(u',', 0, 0)).hasMatch()) << line.toStdString();
    EXPECT_EQ(line.section(u',', 1, 4).toStdString(), QStringList({photo, "1", outcome, code}).join(u',').toStdString());
    EXPECT_EQ(line.section(u',', 5).contains(QStringLiteral("请")), !code.isEmpty()) << line.toStdString();
}

} // namespace

TEST_F(WatchCli, PrintsPhotosDroppedAtOnceEachOnceInTheOrderTheyArrived)
{
    EmulatorProcess printer({"--print-time", "300"});
    printer.useAsDeviceFolder();
    const auto watcher = watch({"--print", "--json"});
    // Not in the order of their names; more than a clock tick apart, so their times differ.
    const QStringList arrived{"c.jpg", "a.jpg", "b.jpg"};
    for (const QString& name : arrived) {
        drop(name);
        QThread::msleep(11);
    }
    ASSERT_TRUE(Eventually([&] { return finishedIn("done", 3) || !watcher->running(); })) << watcher->err().constData();
    EXPECT_EQ(watcher->stop(), 0) << watcher->err().constData();

    EXPECT_EQ(PagesPrinted(printer), 3);
    EXPECT_EQ(namesIn("done"), "a.jpg b.jpg c.jpg");
    EXPECT_EQ(QDir(in(QString())).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 0);
    EXPECT_FALSE(QFile::exists(in(".framewise-watch-job")));

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3) << lines.join(u'\n').toStdString();
    for (int k = 0; k < 3; ++k)
        ExpectLogLine(lines[k], arrived[k], "printed");

    const QList<QByteArray> out = watcher->out().trimmed().split('\n');
    ASSERT_EQ(out.size(), 3) << watcher->out().constData();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(out[k].constData());
        QJsonParseError error{};
        const QJsonObject sheet = QJsonDocument::fromJson(out[k], &error).object();
        EXPECT_EQ(error.error, QJsonParseError::NoError);
        EXPECT_EQ(sheet.value(u"photo").toString(), arrived[k]);
        EXPECT_EQ(sheet.value(u"outcome").toString(), QStringLiteral("printed"));
        EXPECT_EQ(sheet.value(u"template").toInt(), 1);
        EXPECT_EQ(sheet.value(u"code").toInt(-1), 0);
        EXPECT_EQ(sheet.value(u"moved_to").toString(), QStringLiteral("done/") + arrived[k]);
        EXPECT_FALSE(sheet.value(u"recovered").toBool());
    }
}

// A photo still being written is left alone, however long the writing takes
// and however long its writer pauses with it open;
// one whose writer stopped half way fails; a hidden name is left alone until
// it is moved in under its own.
TEST_F(WatchCli, TakesAPhotoOnlyOnceItIsComplete)
{
    EmulatorProcess printer({"--print-time", "300"});
    printer.useAsDeviceFolder();
    const auto watcher = watch({"--print"});
    const QByteArray& photo = PortraitJpeg();
    const qsizetype half = photo.size() / 2;

    WriteFile(in("cut.jpg"), photo.left(half));
    QFile hidden(in(".moved.jpg"));
    ASSERT_TRUE(hidden.open(QIODevice::WriteOnly));
    ASSERT_EQ(hidden.write(photo.left(half)), half);
    ASSERT_TRUE(hidden.flush());

    // A writer that pauses three settle times with the file open, while
    // nothing else keeps the watch busy.
    QFile paused(in("paused.jpg"));
    ASSERT_TRUE(paused.open(QIODevice::WriteOnly));
    ASSERT_EQ(paused.write(photo.left(half)), half);
    ASSERT_TRUE(paused.flush());
    QThread::msleep(600);
    ASSERT_EQ(paused.write(photo.mid(half)), photo.size() - half);
    paused.close();

    // Pieces 60 ms apart, well inside the settle time of 200 ms, over a second in all.
    QFile slow(in("slow.jpg"));
    ASSERT_TRUE(slow.open(QIODevice::WriteOnly));
    constexpr int Pieces = 20;
    const qsizetype piece = photo.size() / Pieces + 1;
    for (qsizetype at = 0; at < photo.size(); at += piece) {
        ASSERT_TRUE(slow.write(photo.mid(at, piece)) > 0);
        ASSERT_TRUE(slow.flush());
        QThread::msleep(60);
    }
    slow.close();

    ASSERT_EQ(hidden.write(photo.mid(half)), photo.size() - half);
    hidden.close();
    ASSERT_TRUE(QFile::rename(in(".moved.jpg"), in("moved.jpg")));

    ASSERT_TRUE(Eventually([&] { return (finishedIn("done", 3) && finishedIn("failed", 2)) || !watcher->running(); }))
        << watcher->err().constData();
    EXPECT_EQ(watcher->stop(), 0) << watcher->err().constData();

    EXPECT_EQ(PagesPrinted(printer), 3);
    EXPECT_EQ(namesIn("done"), "moved.jpg paused.jpg slow.jpg");
    EXPECT_EQ(namesIn("failed"), "cut.jpg cut.jpg.txt");
    QFile reason(in("failed/cut.jpg.txt"));
    ASSERT_TRUE(reason.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(reason.readAll()).contains(QStringLiteral("无法读取图像"))) << in("failed/cut.jpg.txt").toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(watcher->out()).contains(QStringLiteral("cut.jpg failed: 无法读取图像")))
        << watcher->out().constData();
    QFile doneSlow(in("done/slow.jpg"));
    ASSERT_TRUE(doneSlow.open(QIODevice::ReadOnly));
    EXPECT_EQ(doneSlow.readAll(), photo);
}

// A printer condition is the printer's, not the photo's: the photo waits in
// the folder, the condition is told once, and the photo prints once it clears.
// A page the printer took counts as printed however the link ends after.
TEST_F(WatchCli, APrinterConditionKeepsThePhotoWaitingUntilItClears)
{
    // Commands are counted over all connections; a print is commands 1 to 42
    // (42: PRINT) when nothing fails.
    const struct {
        const char* name;
        std::vector<std::string> printer;
        const char* waitingCode; // nullptr: it never waits
    } cases[] = {
        {"an error from the start", {"--sense", "0xB0:0x20", "--sense-at", "2-5"}, "0x22031100"},
        {"PRINT refused", {"--sense", "0xB0:0x20", "--sense-at", "42"}, "0x22031100"},
        {"the link lost after PRINT", {"--disconnect-at", "43"}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options{"--print-time", "100"};
        options.insert(options.end(), c.printer.begin(), c.printer.end());
        EmulatorProcess printer(options);
        printer.useAsDeviceFolder();
        const auto watcher = watch({"--print"});
        drop("p.jpg");
        ASSERT_TRUE(Eventually([&] { return finishedIn("done", 1) || !watcher->running(); }))
            << watcher->err().constData();
        EXPECT_EQ(watcher->stop(), 0) << watcher->err().constData();

        EXPECT_EQ(PagesPrinted(printer), 1) << printer.log();
        EXPECT_FALSE(QDir(in("failed")).exists());
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), c.waitingCode ? 2 : 1) << lines.join(u'\n').toStdString();
        if (c.waitingCode)
            ExpectLogLine(lines[0], "p.jpg", "waiting", QString::fromUtf8(c.waitingCode));
        EXPECT_TRUE(lines.back().contains(u",printed,")) << lines.back().toStdString();
        EXPECT_EQ(watcher->out().count(" p.jpg waiting: "), c.waitingCode ? 1 : 0) << watcher->out().constData();

        QDir(in("done")).removeRecursively();
        for (const QString& log : QDir(in(QString())).entryList({QStringLiteral("*.csv")}))
            QFile::remove(in(log));
    }
}

// Killed before the page reached the printer, the photo is made again; killed
// once the printer holds the page, it counts as printed and is only moved. The
// photo behind it is printed once, after it.
TEST_F(WatchCli, EachPhotoIsPrintedOnceWhereverAKillLands)
{
    const struct {
        const char* name;
        int stage; // the journal's, at the kill
        const char* printTime;
        const char* restartSays;
    } cases[] = {
        {"before the page is sent", 0, "300", "p.jpg printed"},
        // Longer than the shortest print: the page comes out before the restart.
        {"while the page prints", 1, "2500", "p.jpg printed (after a restart)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EmulatorProcess printer({"--print-time", c.printTime});
        printer.useAsDeviceFolder();
        {
            const auto first = watch({"--print"});
            drop("p.jpg");
            QThread::msleep(11);
            drop("q.jpg");
            // Stage 1 is written before PRINT goes out; the case is a kill once it has.
            ASSERT_TRUE(Eventually([&] {
                return (journalStage() == c.stage && (c.stage == 0 || printer.log().find(" PRINT:") != std::string::npos)) ||
                       !first->running();
            })) << first->err().constData();
            first->kill();
            ASSERT_EQ(journalStage(), c.stage);
        }
        ASSERT_TRUE(QFile::exists(in("p.jpg")));
        // The page the printer holds comes out while no watch runs.
        EXPECT_TRUE(Eventually([&] { return PagesPrinted(printer) == c.stage; }));

        const auto second = watch({"--print"});
        ASSERT_TRUE(Eventually([&] { return finishedIn("done", 2) || !second->running(); }))
            << second->err().constData();
        EXPECT_EQ(second->stop(), 0) << second->err().constData();

        EXPECT_EQ(PagesPrinted(printer), 2);
        EXPECT_EQ(namesIn("done"), "p.jpg q.jpg");
        EXPECT_FALSE(QFile::exists(in(".framewise-watch-job")));
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 2);
        ExpectLogLine(lines[0], "p.jpg", "printed");
        ExpectLogLine(lines[1], "q.jpg", "printed");
        const QList<QByteArray> said = second->out().trimmed().split('\n');
        ASSERT_EQ(said.size(), 2) << second->out().constData();
        EXPECT_TRUE(said[0].endsWith(c.restartSays)) << said[0].constData();
        EXPECT_TRUE(said[1].endsWith("q.jpg printed")) << said[1].constData();

        QDir(in("done")).removeRecursively();
        for (const QString& log : QDir(in(QString())).entryList({QStringLiteral("*.csv")}))
            QFile::remove(in(log));
    }
}

// SIGTERM lets the sheet in hand finish. Ctrl+C cancels a print whose page has
// not reached the printer and leaves the photo for the next start; once the
// printer holds the page it is too late to cancel: as after a kill, it counts
// as printed, or the next start would print it again.
TEST_F(WatchCli, StopsBetweenSheetsOrCancelsAPrintNotYetSent)
{
    const struct {
        const char* name;
        int signal, stage; // the journal's, at the signal
        int exit, pages;
        const char* done;
        const char* outcome;
        const char* bytesPerSecond; // the link's; none: the signal as the first block arrives, the rest following at once
    } cases[] = {
        // Sending the page takes about half a second on the 10 MB/s link,
        // and two and a half seconds on the slower one, time enough for a
        // loaded machine to deliver the signal while it lasts.
        {"SIGTERM while printing", SIGTERM, 1, 0, 1, "p.jpg", "printed", "10000000"},
        {"Ctrl+C while printing", SIGINT, 1, 0, 1, "p.jpg", "printed", "10000000"},
        {"Ctrl+C while sending", SIGINT, 0, 130, 0, "", "cancelled", "2000000"},
        {"Ctrl+C while sending on a fast link", SIGINT, 0, 130, 0, "", "cancelled", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool fastLink = c.bytesPerSecond == nullptr;
        EmulatorProcess printer(fastLink ? std::vector<std::string>{"--print-time", "1000"}
                                         : std::vector<std::string>{"--print-time", "1000", "--slow", c.bytesPerSecond});
        printer.useAsDeviceFolder();
        const auto watcher = watch({"--print"});
        drop("p.jpg");
        ASSERT_TRUE(Eventually([&] {
            return (fastLink ? printer.log().find("WRITE: block 1,") != std::string::npos
                             : journalStage() == c.stage) ||
                   !watcher->running();
        }, 30000)) << watcher->err().constData();
        EXPECT_EQ(watcher->stop(c.signal), c.exit) << watcher->err().constData();

        EXPECT_EQ(PagesPrinted(printer), c.pages);
        EXPECT_EQ(namesIn("done"), c.done);
        EXPECT_EQ(QFile::exists(in("p.jpg")), c.pages == 0);
        EXPECT_FALSE(QFile::exists(in(".framewise-watch-job")));
        const QStringList lines = logLines();
        ASSERT_EQ(lines.size(), 1);
        ExpectLogLine(lines[0], "p.jpg", c.outcome);

        QDir(in("done")).removeRecursively();
        QFile::remove(in("p.jpg"));
        for (const QString& log : QDir(in(QString())).entryList({QStringLiteral("*.csv")}))
            QFile::remove(in(log));
    }
}

// A later photo of the same name or stem replaces neither a page nor a photo in done/.
TEST_F(WatchCli, SavesEachPageUnderItsPhotosNameWithoutReplacingOne)
{
    const QByteArray mirrored = Encoded(RealPortrait().mirrored(true, false), "JPEG");
    const auto watcher = watch({"--out", "pages"});
    drop("p.jpg");
    ASSERT_TRUE(Eventually([&] { return finishedIn("done", 1) || !watcher->running(); })) << watcher->err().constData();
    drop("p.bmp", Encoded(RealPortrait(), "BMP"));
    ASSERT_TRUE(Eventually([&] { return finishedIn("done", 2) || !watcher->running(); })) << watcher->err().constData();
    drop("p.jpg", mirrored);
    ASSERT_TRUE(Eventually([&] { return finishedIn("done", 3) || !watcher->running(); })) << watcher->err().constData();
    EXPECT_EQ(watcher->stop(), 0) << watcher->err().constData();

    EXPECT_EQ(QDir(path("pages")).entryList(QDir::Files, QDir::Name).join(u' ').toStdString(), "p-2.jpg p-3.jpg p.jpg");
    EXPECT_EQ(namesIn("done"), "p-2.jpg p.bmp p.jpg");
    QFile first(in("done/p.jpg")), third(in("done/p-2.jpg"));
    ASSERT_TRUE(first.open(QIODevice::ReadOnly) && third.open(QIODevice::ReadOnly));
    EXPECT_TRUE(first.readAll() == PortraitJpeg());
    EXPECT_TRUE(third.readAll() == mirrored);

    const Run sheet = run({"sheet", "--template", "1", in("done/p.jpg"), "-o", path("expected.jpg")});
    ASSERT_EQ(sheet.exit, 0) << sheet.err.constData();
    // Same pixels; the bytes may differ in the embedded profile's time stamp.
    QImage saved, expected;
    LoadPictureFile(saved, path("pages/p.jpg"));
    LoadPictureFile(expected, path("expected.jpg"));
    EXPECT_EQ(saved, expected);

    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    ExpectLogLine(lines[0], "p.jpg", "saved");
    ExpectLogLine(lines[1], "p.bmp", "saved");
    ExpectLogLine(lines[2], "p.jpg", "saved");
    const QString out = QString::fromLocal8Bit(watcher->out());
    EXPECT_TRUE(out.contains(QStringLiteral(" p.jpg saved ") + path("pages/p.jpg") + u'\n')) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(" p.bmp saved ") + path("pages/p-2.jpg") + u'\n')) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral(" p.jpg saved ") + path("pages/p-3.jpg") + u'\n')) << out.toStdString();
}

// A name that is not UTF-8 keeps its bytes in done/ and in the page's name;
// what is not a photo is named once and left where it is.
TEST_F(WatchCli, KeepsEveryNamesBytesAndNamesWhatItLeaves)
{
    QDir(in(QString())).mkdir(QStringLiteral("folder.jpg"));
    WriteFile(in("notes.txt"), "not a photo");
    const auto watcher = watch({"--out", "pages"});
    const QByteArray latin1 = QFile::encodeName(path("in")) + "/caf\xE9.jpg";
    std::FILE* file = std::fopen(latin1.constData(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(PortraitJpeg().constData(), 1, size_t(PortraitJpeg().size()), file);
    std::fclose(file);
    // Qt's own listing cannot tell such a name: looked for by its bytes.
    const QByteArray done = QFile::encodeName(in("done")) + "/caf\xE9.jpg";
    ASSERT_TRUE(Eventually([&] { return ::access(done.constData(), F_OK) == 0 || !watcher->running(); }));
    EXPECT_EQ(watcher->stop(), 0) << watcher->err().constData();

    EXPECT_EQ(::access((QFile::encodeName(path("pages")) + "/caf\xE9.jpg").constData(), F_OK), 0);
    EXPECT_TRUE(watcher->out().contains(" caf\xC3\xA9.jpg saved ")) << watcher->out().constData();
    const QByteArray err = watcher->err();
    EXPECT_EQ(err.count("folder.jpg is not taken: a folder\n"), 1) << err.constData();
    EXPECT_EQ(err.count("notes.txt is not taken: not a .jpg, .jpeg or .bmp photo\n"), 1) << err.constData();
    std::filesystem::remove_all(done.toStdString());
    std::filesystem::remove_all((QFile::encodeName(path("pages")) + "/caf\xE9.jpg").toStdString());
}

// The lock and the journal live in the folder: once it is deleted or replaced
// the watch says so and ends, and a new watch may start on the new folder.
TEST_F(WatchCli, EndsWithOneWhenItsFolderIsDeletedOrReplaced)
{
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "deleted");
        const auto watcher = watch({"--out", "pages"});
        ASSERT_TRUE(QDir(in(QString())).removeRecursively());
        if (replaced)
            ASSERT_TRUE(QDir(path(QString())).mkdir(QStringLiteral("in")));
        EXPECT_EQ(watcher->ended(5000), 1);
        EXPECT_TRUE(watcher->err().contains("was deleted or replaced; the watch stops")) << watcher->err().constData();
        QDir(path(QString())).mkdir(QStringLiteral("in"));
    }
}

// A photo without a face, or one whose face breaks its type's rules, is not
// printed; one that passes is.
TEST_F(WatchCli, CheckSendsAPhotoFailingItsRulesToFailedUnprinted)
{
    EmulatorProcess printer({"--print-time", "300"});
    printer.useAsDeviceFolder();
    const auto watcher = watch({"--print", "--check", "--quiet"});
    drop("wall.jpg", Encoded(NewBitmap24(300, 400, QColor(30, 30, 200)), "JPEG"));
    QThread::msleep(11);
    drop("tilted.jpg", Encoded(RealPortrait().transformed(QTransform().rotate(15), Qt::SmoothTransformation), "JPEG"));
    QThread::msleep(11);
    drop("face.jpg");
    ASSERT_TRUE(Eventually([&] { return (finishedIn("failed", 4) && finishedIn("done", 1)) || !watcher->running(); }))
        << watcher->err().constData();
    EXPECT_EQ(watcher->stop(), 0) << watcher->err().constData();

    EXPECT_EQ(PagesPrinted(printer), 1);
    EXPECT_EQ(namesIn("done"), "face.jpg");
    EXPECT_EQ(namesIn("failed"), "tilted.jpg tilted.jpg.txt wall.jpg wall.jpg.txt");
    const auto reason = [this](const char* name) {
        QFile file(in(QStringLiteral("failed/") + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromUtf8(file.readAll());
    };
    EXPECT_TRUE(reason("wall.jpg.txt").contains(QStringLiteral("slot 1: 未检测到人脸")));
    EXPECT_TRUE(reason("tilted.jpg.txt").contains(QStringLiteral("slot 1 fails its ID rules: ")));
    EXPECT_TRUE(reason("tilted.jpg.txt").contains(QStringLiteral("倾斜"))) << reason("tilted.jpg.txt").toStdString();
    const QStringList lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    ExpectLogLine(lines[0], "wall.jpg", "failed");
    ExpectLogLine(lines[1], "tilted.jpg", "failed");
    ExpectLogLine(lines[2], "face.jpg", "printed");
    EXPECT_EQ(watcher->out(), QByteArray());
}

TEST_F(WatchCli, RefusesUnusableOptionsAndASecondWatchWithTwo)
{
    drop("p.jpg");
    const struct {
        const char* name;
        QStringList args;
        const char* reason;
    } cases[] = {
        {"no output", {"watch", "in", "--template", "1"}, "watch needs either --print or --out DIR2"},
        {"both outputs", {"watch", "in", "--template", "1", "--print", "--out", "pages"}, "either --print or --out"},
        {"no folder", {"watch", "missing", "--template", "1", "--print"}, "no folder"},
        {"out is the folder", {"watch", "in", "--template", "1", "--out", "in/../in/"}, "--out needs a folder other"},
        {"no template", {"watch", "in", "--print"}, "watch needs --template N"},
        {"unknown template", {"watch", "in", "--template", "99", "--print"}, "no template 99"},
        {"bad settle", {"watch", "in", "--template", "1", "--print", "--settle", "soon"}, "--settle needs seconds"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = run(c.args);
        EXPECT_EQ(result.exit, 2);
        EXPECT_TRUE(result.err.contains(c.reason)) << result.err.constData();
    }
    EXPECT_TRUE(QFile::exists(in("p.jpg")));
    EXPECT_FALSE(QFile::exists(path("pages")));

    // --check cannot pass a photo without the landmark model: it says so at once.
    QFile mainCf(path("conf/Main.cf"));
    ASSERT_TRUE(mainCf.open(QIODevice::ReadOnly));
    const QByteArray settings = mainCf.readAll().replace("[GENERAL]", "[GENERAL]\r\nLandmarkModel=/nonexistent/model.dat");
    mainCf.close();
    ASSERT_TRUE(QDir(dir_.path()).mkpath("nomodel/conf"));
    for (const char* name : {"IDType.cf", "PaperType.cf", "Template.cf"})
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("conf/") + name), path(QStringLiteral("nomodel/conf/") + name)));
    WriteFile(path("nomodel/conf/Main.cf"), settings);
    const Run noModel = run({"watch", "in", "--template", "1", "--print", "--check", "--data", path("nomodel")});
    EXPECT_EQ(noModel.exit, 2);
    EXPECT_TRUE(noModel.err.contains("--check needs it")) << noModel.err.constData();

    const auto first = watch({"--out", "pages"});
    ASSERT_TRUE(Eventually([&] { return finishedIn("done", 1) || !first->running(); })) << first->err().constData();
    const Run second = run({"watch", "in", "--template", "1", "--out", "pages"});
    EXPECT_EQ(second.exit, 2);
    EXPECT_TRUE(second.err.contains("another watch works in")) << second.err.constData();
    EXPECT_EQ(first->stop(), 0) << first->err().constData();
}
