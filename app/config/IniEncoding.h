#pragma once

#include <QByteArray>
#include <QString>

// The text of a configuration file: UTF-8 when it starts with a UTF-8
// byte-order mark, GBK otherwise. Undecodable bytes become U+FFFD.
[[nodiscard]] QString DecodeIniText(const QByteArray& bytes);
