/*
 * Qt's raw 16-byte MD5 digest becomes text through toHex.
 */
#include "foundation/Md5Hex.h"

#include <QCryptographicHash>

QByteArray MD5HexString(QByteArrayView text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}
