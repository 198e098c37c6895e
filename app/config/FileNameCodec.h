#pragma once

#include <QByteArray>
#include <QString>

// File names are bytes. A name that is valid UTF-8 is read as UTF-8; any other
// (such as GBK from a zip made on a Chinese Windows) keeps each of its bytes
// above 0x7F as the lone surrogate U+DC80..U+DCFF, so it still opens by its bytes.
[[nodiscard]] QString DecodeFileName(const QByteArray& bytes);
[[nodiscard]] QByteArray EncodeFileName(const QString& name);

// A name as the operator reads it: kept bytes are decoded as GBK, or as
// Latin-1 where they are no GBK; either way the bytes can be had back.
[[nodiscard]] QString ShownFileName(const QString& name);
