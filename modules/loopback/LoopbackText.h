#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <algorithm>
#include <cstring>

// Bounded handling of the narrow texts that clients hand to the stand-ins: a text is read up
// to its NUL or `max` bytes, whichever comes first, and written with a terminator.
namespace LoopbackText {

inline QByteArray Bytes(const char *text, std::size_t max)
{
    if (!text)
        return {};
    return QByteArray(text, qsizetype(strnlen(text, max)));
}

inline QString Narrow(const char *text, std::size_t max)
{
    return QString::fromUtf8(Bytes(text, max));
}

inline void CopyOut(char *buffer, std::size_t size, const QByteArray &text)
{
    if (!buffer || size == 0)
        return;
    std::memset(buffer, 0, size);
    std::memcpy(buffer, text.constData(), std::min<std::size_t>(std::size_t(text.size()), size - 1));
}

} // namespace LoopbackText
