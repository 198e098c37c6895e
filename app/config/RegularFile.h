#pragma once

#include <QByteArray>
#include <QString>

// Why a file could not be opened for reading.
enum class FileProblem { None, Missing, NotRegular, Unreadable };

// A descriptor of a regular file opened for reading, or the reason there is none.
// A FIFO, socket or device is refused before it is opened: reading one can
// block for good or never end. Links are followed; a broken link is Missing.
struct RegularFile {
    int fd = -1; // owned by the caller once opened
    FileProblem problem = FileProblem::None;
    int error = 0; // errno when Unreadable
};

// `path` is written as FileNameCodec says, so any name a folder lists opens.
[[nodiscard]] RegularFile OpenRegularFile(const QString& path);

// The whole of a small regular file. Empty, with `problem` set, when the file is
// missing, not regular, unreadable or longer than `maxBytes` (TooLarge).
struct SmallFile {
    QByteArray bytes;
    FileProblem problem = FileProblem::None;
    bool tooLarge = false;
};
[[nodiscard]] SmallFile ReadSmallFile(const QString& path, qint64 maxBytes);
