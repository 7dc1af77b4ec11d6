#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The MD5 digest of the text's bytes as 32 lowercase hexadecimal characters, as the log-in and
// password records carry it. A plain C string is taken up to its NUL.
QByteArray MD5HexString(QByteArrayView text);
