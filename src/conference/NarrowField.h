#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>

// Narrow texts for the fixed fields of the module libraries' records.
namespace NarrowField {

// The text in the process-wide text mode (UTF-8 or GBK), cut to at most maxBytes bytes at a
// character boundary: a double-byte character that does not fit whole is left out.
QByteArray FromWide(const QString &text, int maxBytes);
// The same for a text that is narrow already in the given mode (2 GBK, else UTF-8).
QByteArray Cut(const QByteArray &text, int maxBytes, int textMode);

// Copies text into a field of `size` bytes: zero-filled, at most size - 1 bytes of text cut at a
// character boundary of the process-wide text mode, always terminated.
void CopyTerminated(char *field, std::size_t size, const QByteArray &text);

} // namespace NarrowField
