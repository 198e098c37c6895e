#include "Arrivals.h"

#include "FileNameCodec.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

#include <sys/stat.h>
#include <utime.h>

namespace {

constexpr qint64 Settle = 1000;

// What one look at the folder found, and what the kernel said since.
struct Look {
    qint64 atMs;
    std::vector<Sighting> folder;
    QStringList closed;
};

QString NextComplete(const std::vector<Look>& looks, qint64 askedAtMs)
{
    Arrivals arrivals(Settle);
    for (const Look& look : looks) {
        arrivals.observe(look.folder, look.atMs);
        for (const QString& name : look.closed)
            arrivals.noteClosed(name, look.atMs);
    }
    const std::optional<Sighting> next = arrivals.nextComplete(askedAtMs);
    return next ? next->name : QStringLiteral("-");
}

} // namespace

TEST(Arrivals, TakesAPhotoOnceClosedOrStillInArrivalOrder)
{
    const Sighting a1{"a.jpg", 100, 1}, a2{"a.jpg", 200, 2}, b{"b.jpg", 100, 1}, empty{"e.jpg", 0, 1};
    const struct {
        const char* name;
        std::vector<Look> looks;
        qint64 askedAt;
        const char* expected;
    } cases[] = {
        {"closed after writing: at once", {{0, {a1}, {"a.jpg"}}}, 0, "a.jpg"},
        {"still growing, not closed", {{0, {a1}, {}}, {500, {a2}, {}}}, 1400, "-"},
        {"unchanged for the settle time", {{0, {a1}, {}}, {500, {a2}, {}}}, 1500, "a.jpg"},
        {"changed after it was closed", {{0, {a1}, {"a.jpg"}}, {200, {a2}, {}}}, 300, "-"},
        {"closed again after the change", {{0, {a1}, {"a.jpg"}}, {200, {a2}, {"a.jpg"}}}, 200, "a.jpg"},
        {"an empty file never", {{0, {empty}, {"e.jpg"}}}, 60'000, "-"},
        {"first arrived, first taken", {{0, {b}, {}}, {100, {b, a1}, {}}}, 5000, "b.jpg"},
        {"a later one complete first", {{0, {a1}, {}}, {100, {a1, b}, {"b.jpg"}}}, 200, "b.jpg"},
        {"gone from the folder", {{0, {a1}, {"a.jpg"}}, {100, {}, {}}}, 5000, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NextComplete(c.looks, c.askedAt), QString::fromUtf8(c.expected));
    }
}

TEST(Arrivals, WaitsUntilTheNextPhotoMaySettle)
{
    Arrivals arrivals(Settle);
    EXPECT_EQ(arrivals.msToNextSettle(0), -1);
    arrivals.observe({{"a.jpg", 10, 1}, {"e.jpg", 0, 1}}, 0);
    EXPECT_EQ(arrivals.msToNextSettle(300), 700);
    arrivals.noteClosed("a.jpg", 300);
    EXPECT_EQ(arrivals.msToNextSettle(300), -1) << "complete, and an empty file waits for nothing";
}

// A writer that pauses longer than the settle time with the file open is
// waited for; a photo closed after writing is never asked about.
TEST(Arrivals, WaitsForAWriterThatHoldsAStillPhotoOpen)
{
    Arrivals arrivals(Settle);
    bool held = true;
    int asked = 0;
    const auto holds = [&](const QString&) { return ++asked, held; };
    arrivals.observe({{"a.jpg", 10, 1}, {"b.jpg", 10, 1}}, 0);
    arrivals.noteClosed("b.jpg", 0);
    EXPECT_EQ(arrivals.nextComplete(1500, holds)->name, "b.jpg") << "a.jpg is held";
    EXPECT_EQ(asked, 1);
    arrivals.observe({{"a.jpg", 10, 1}}, 1500);
    EXPECT_FALSE(arrivals.nextComplete(1500, holds));
    EXPECT_EQ(arrivals.msToNextSettle(1500), Settle) << "held: one more settle time";
    held = false;
    EXPECT_FALSE(arrivals.nextComplete(2400, holds));
    EXPECT_EQ(arrivals.nextComplete(2500, holds)->name, "a.jpg");

    QTemporaryDir dir;
    QFile writer(dir.filePath("w.jpg"));
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
    writer.write("half a photo");
    writer.flush();
    EXPECT_TRUE(OpenForWriting(dir.path(), "w.jpg"));
    writer.close();
    EXPECT_FALSE(OpenForWriting(dir.path(), "w.jpg"));
    EXPECT_FALSE(OpenForWriting(dir.path(), "gone.jpg"));
}

TEST(Arrivals, LooksAtPhotosOldestFirstNamingEveryOtherEntry)
{
    QTemporaryDir dir;
    const auto write = [&dir](const QByteArray& name, qint64 modifiedSeconds) {
        const QByteArray path = QFile::encodeName(dir.path()) + '/' + name;
        std::FILE* file = std::fopen(path.constData(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("photo", file);
        std::fclose(file);
        const utimbuf times{modifiedSeconds, modifiedSeconds};
        ASSERT_EQ(::utime(path.constData(), &times), 0);
    };
    write("new.jpg", 3000);
    write("old.BMP", 1000);
    write("mid.jpeg", 2000);
    write("b-same.jpg", 2500);
    write("a-same.jpg", 2500);
    write(".hidden.jpg", 500);
    write("notes.txt", 500);
    write("framewise-watch-2027-01-01.csv", 500);
    QDir(dir.path()).mkdir("done.jpg");
    QDir(dir.path()).mkdir("done");
    QDir(dir.path()).mkdir("failed");
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.jpg")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("new.jpg"), dir.filePath("link.jpg")));
    // A Latin-1 name is listed by its bytes and opens.
    const QByteArray latin1 = "caf\xe9.jpg";
    write(latin1, 4000);

    std::vector<Ignored> ignored;
    const std::vector<Sighting> photos = LookAtFolder(dir.path(), &ignored);
    std::vector<QString> names;
    for (const Sighting& photo : photos)
        names.push_back(photo.name);
    EXPECT_EQ(names, (std::vector<QString>{"old.BMP", "mid.jpeg", "a-same.jpg", "b-same.jpg", "new.jpg",
                                           DecodeFileName(latin1)}));
    EXPECT_EQ(photos.front().modifiedMs, 1'000'000);
    EXPECT_EQ(photos.front().size, 5);
    EXPECT_TRUE(LookAt(dir.path(), photos.back().name));

    std::map<QString, QString> why;
    for (const Ignored& entry : ignored)
        why[entry.name] = entry.why;
    EXPECT_EQ(why, (std::map<QString, QString>{{"done.jpg", "a folder"},
                                               {"link.jpg", "a link"},
                                               {"notes.txt", "not a .jpg, .jpeg or .bmp photo"},
                                               {"pipe.jpg", "not a regular file"}}));
}
