#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// A photo in the watched folder as one look at it found it.
struct Sighting {
    QString name; // in the watched folder
    qint64 size = 0;
    qint64 modifiedMs = 0; // since the epoch
};

// The photo `name` in `folder` as it is now; nothing when it is gone.
[[nodiscard]] std::optional<Sighting> LookAt(const QString& folder, const QString& name);

// An entry of the watched folder the watch will not take, and why.
struct Ignored {
    QString name;
    QString why;
};

// The photos of a folder (regular files ending .jpg, .jpeg or .bmp in any
// case), hidden names left out (writers hide a file until it is whole), in
// order of modification time, then name. Every other entry but the watch's
// own goes to `ignored` when given.
[[nodiscard]] std::vector<Sighting> LookAtFolder(const QString& folder, std::vector<Ignored>* ignored = nullptr);

// Whether some process holds the photo open for writing; false where that
// cannot be told (a file of another owner, a network share).
[[nodiscard]] bool OpenForWriting(const QString& folder, const QString& name);

// Which photos of the watched folder are complete, in the order they arrived.
// A photo is complete once it was closed after its last change or moved in,
// or when its size and time have stood still for the settle time and no
// writer holds it open. An empty file never is: writers often create a file,
// close it and open it again.
class Arrivals {
public:
    explicit Arrivals(qint64 settleMs) : settleMs_(settleMs) {}

    // What the folder holds now. New photos join the queue in the order given;
    // photos no longer there leave it.
    void observe(const std::vector<Sighting>& folder, qint64 nowMs);
    // The photo was closed after writing, or moved in (call after observe).
    void noteClosed(const QString& name, qint64 nowMs);
    // Whether a writer holds the photo of this name open.
    using WriterHolds = std::function<bool(const QString& name)>;
    // The first complete photo in arrival order. One that only stood still is
    // asked about with `writerHolds`; held, it waits another settle time.
    [[nodiscard]] std::optional<Sighting> nextComplete(qint64 nowMs, const WriterHolds& writerHolds = {});
    // Milliseconds until the next waiting photo may have settled; -1 when none waits.
    [[nodiscard]] qint64 msToNextSettle(qint64 nowMs) const;

private:
    struct Entry {
        Sighting seen;
        qint64 changedMs = 0;
        qint64 closedMs = -1;
    };
    [[nodiscard]] bool complete(const Entry& entry, qint64 nowMs) const;

    qint64 settleMs_;
    std::vector<Entry> queue_;
};
