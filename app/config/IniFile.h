#pragma once

#include "RegularFile.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <utility>

// No hand-edited configuration comes near this; anything longer is not read.
inline constexpr qint64 MaxIniFileBytes = 1024 * 1024;

// A parsed INI file. Section and key names match without regard to letter case;
// a missing file, section or key, or a value that does not parse, gives the
// caller's default.
class IniFile {
public:
    // A file that is missing, not a regular file, unreadable or larger than
    // MaxIniFileBytes gives an empty IniFile, and `problem` (if given) says why.
    [[nodiscard]] static IniFile load(const QString& path, QString* problem = nullptr);
    // The message for a configuration file that could not be read; empty for None.
    [[nodiscard]] static QString FileProblemText(FileProblem problem, const QString& path);
    [[nodiscard]] static IniFile parse(const QByteArray& bytes);

    [[nodiscard]] QString readText(const QString& section, const QString& key,
                                   const QString& defaultValue) const;
    // Decimal, or hexadecimal after "0x" or "$"; must fit 32 bits.
    [[nodiscard]] int32_t readInteger(const QString& section, const QString& key,
                                      int32_t defaultValue) const;
    // Decimal separator '.', optional exponent.
    [[nodiscard]] double readDecimal(const QString& section, const QString& key,
                                     double defaultValue) const;

private:
    [[nodiscard]] const QString* find(const QString& section, const QString& key) const;

    // Lower-cased section name, a line feed, lower-cased key -> value. One
    // table for the whole file: a table per section would cost kilobytes for
    // each of the tens of thousands of sections a 1 MiB file can hold.
    QHash<QString, QString> values_;
};

// An INI file read afresh at every request, so each read sees the file as it is now.
class LiveIniFile {
public:
    LiveIniFile() = default;
    explicit LiveIniFile(QString path) : path_(std::move(path)) {}

    [[nodiscard]] const QString& path() const { return path_; }
    [[nodiscard]] IniFile now() const { return IniFile::load(path_); }

    [[nodiscard]] QString readText(const QString& section, const QString& key,
                                   const QString& defaultValue) const
    {
        return now().readText(section, key, defaultValue);
    }
    [[nodiscard]] int32_t readInteger(const QString& section, const QString& key,
                                      int32_t defaultValue) const
    {
        return now().readInteger(section, key, defaultValue);
    }
    [[nodiscard]] double readDecimal(const QString& section, const QString& key,
                                     double defaultValue) const
    {
        return now().readDecimal(section, key, defaultValue);
    }

private:
    QString path_;
};
