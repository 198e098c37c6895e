#include "Arrivals.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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

TEST(Arrivals, LooksAtPhotosOldestFirstLeavingHiddenAndOtherFilesAlone)
{
    QTemporaryDir dir;
    const auto write = [&dir](const char* name, qint64 modifiedSeconds) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("photo");
        file.close();
        const utimbuf times{modifiedSeconds, modifiedSeconds};
        ASSERT_EQ(::utime(QFile::encodeName(file.fileName()).constData(), &times), 0);
    };
    write("new.jpg", 3000);
    write("old.BMP", 1000);
    write("mid.jpg", 2000);
    write(".hidden.jpg", 500);
    write("notes.txt", 500);
    write("log.csv", 500);
    QDir(dir.path()).mkdir("done.jpg");
    std::vector<QString> names;
    for (const Sighting& photo : LookAtFolder(dir.path()))
        names.push_back(photo.name);
    EXPECT_EQ(names, (std::vector<QString>{"old.BMP", "mid.jpg", "new.jpg"}));
    EXPECT_EQ(LookAtFolder(dir.path()).front().modifiedMs, 1'000'000);
    EXPECT_EQ(LookAtFolder(dir.path()).front().size, 5);
}
