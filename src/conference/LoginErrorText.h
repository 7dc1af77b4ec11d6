#pragma once

#include <QString>

#include <cstdint>

// The language text id shown for a log-in result code (data server, conference server,
// invitation). For 0x1000 the detail is a number of seconds left.
unsigned LoginErrorTextId(int code, int type);

// The message for a result code, formatted where the text takes numbers.
QString LoginErrorText(int code, uint16_t detail, int type);
