/*
 * Gives the configuration tests a throwaway folder with GBK files in conf/ and a sink that catches
 * operator messages. Text passes through ToGbk before it is written, and a failed conversion or
 * write throws, so a test never runs on a damaged fixture.
 */
#pragma once

#include "Messages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <iconv.h>

#include <stdexcept>
#include <string>

// Text as a file written by a Chinese Windows editor would hold it.
inline QByteArray ToGbk(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    iconv_t converter = iconv_open("GBK", "UTF-8");
    // GBK needs no more bytes than UTF-8: ASCII stays at one, a Chinese character shrinks from
    // three to two. "一寸" takes 4 of the 7 bytes here.
    std::string out(static_cast<size_t>(utf8.size()) + 1, '\0');
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = static_cast<size_t>(utf8.size());
    char* outPos = out.data();
    size_t outLeft = out.size();
    const size_t done = iconv(converter, &in, &inLeft, &outPos, &outLeft);
    // Closed before the result is checked, so that the throw does not leak the converter.
    iconv_close(converter);
    if (done == static_cast<size_t>(-1))
        throw std::runtime_error("text not representable in GBK");
    return QByteArray(out.data(), qsizetype(out.size() - outLeft));
}

// A working folder of its own with a conf/ subfolder.
class ConfFolder {
public:
    ConfFolder() { QDir(dir_.path()).mkdir("conf"); }

    [[nodiscard]] QString workDir() const { return dir_.path(); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(dir_.path() + "/conf/" + name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write fixture");
    }
    void writeGbk(const QString& name, const QString& text) const { write(name, ToGbk(text)); }

private:
    QTemporaryDir dir_;
};

// Collects the operator messages shown while it exists.
class MessageRecorder final : public MessageSink {
public:
    // The earlier sink comes back on destruction, so nested recorders must end in reverse order.
    MessageRecorder() : previous_(SetMessageSink(this)) {}
    ~MessageRecorder() override { SetMessageSink(previous_); }
    void show(const QString& text) override { shown << text; }

    QStringList shown;

private:
    MessageSink* previous_;
};
