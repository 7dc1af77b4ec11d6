#pragma once

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstring>

// Bounded reads and writes of the text fields of records. A field may arrive without a
// terminator; a read stops at the first NUL or at the end of the field, never past it. A
// write cuts the text so that the field always keeps a terminator.
namespace RecordText {

// The units of the field before its first NUL (all of them when it has none).
template<std::size_t N>
std::size_t WideLength(const char16_t (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return n;
}

// The field's units as they stand: a record's text is in the machine's own byte order, so a
// first unit that looks like a byte-order mark is a character like any other.
template<std::size_t N>
QString Wide(const char16_t (&field)[N])
{
    return QString(reinterpret_cast<const QChar *>(field), qsizetype(WideLength(field)));
}

template<std::size_t N>
QByteArray Narrow(const char (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return QByteArray(field, qsizetype(n));
}

// Whether the field holds a terminator.
template<typename C, std::size_t N>
bool IsTerminated(const C (&field)[N])
{
    for (std::size_t i = 0; i < N; ++i) {
        if (field[i] == 0)
            return true;
    }
    return false;
}

template<std::size_t N>
void SetWide(char16_t (&field)[N], const QString &text)
{
    std::memset(field, 0, sizeof(field));
    const std::size_t n = std::min<std::size_t>(std::size_t(text.size()), N - 1);
    std::memcpy(field, text.utf16(), n * sizeof(char16_t));
}

template<std::size_t N>
void SetNarrow(char (&field)[N], const QByteArray &text)
{
    std::memset(field, 0, sizeof(field));
    const std::size_t n = std::min<std::size_t>(std::size_t(text.size()), N - 1);
    std::memcpy(field, text.constData(), n);
}

} // namespace RecordText
