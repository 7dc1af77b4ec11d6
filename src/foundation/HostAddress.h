#pragma once

#include <QByteArrayView>

// Whether every character of the text is a digit or "." (true for the empty text as well).
bool IsDottedIp(QByteArrayView text);
