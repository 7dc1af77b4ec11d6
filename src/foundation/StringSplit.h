#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>

// Both functions empty parts first and cut text at every occurrence of separator; an empty
// separator leaves the text in one piece. They return the number of parts.

// Appends the non-empty pieces in order; empty pieces are skipped.
int SplitStringA(QByteArrayView text, QByteArrayView separator, QByteArrayList &parts);

// Appends the piece before each separator, empty pieces included, and the text after the last
// separator when it is not empty.
int SplitCStringA(QByteArrayView text, QByteArrayList &parts, QByteArrayView separator);
