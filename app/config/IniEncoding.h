#pragma once

#include <QByteArray>
#include <QString>

// The text of a configuration file: UTF-8 or UTF-16 (either byte order) when it
// starts with that byte-order mark, GBK otherwise. Undecodable bytes become U+FFFD.
[[nodiscard]] QString DecodeIniText(const QByteArray& bytes);

// GBK text; undecodable bytes become U+FFFD.
[[nodiscard]] QString DecodeGbk(const QByteArray& bytes);
