#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>

// The payload of a chat line (sub-command 0x101): a u32 style word, then the text in the
// conference's text mode with its terminator. In mode 2 the text travels as UTF-16LE with two
// zero code units; in any other mode as the mode's multibyte form (UTF-8 in mode 1) with one
// zero byte.
namespace ChatPayload {

// The longest line that is sent: 1000 code units with the two of the terminator.
constexpr int kMaxChars = 998;
// Text bytes kept of a received line (more are cut, at a character boundary).
constexpr int kMaxTextBytes = 4000;
constexpr int kBufferBytes = 4096;

// Whether the typed text may be sent (character count + 2 within 1000).
bool FitsLength(const QString &text);
// CR LF pairs become one blank each.
QString JoinLines(const QString &text);
// The text bytes with their terminator, for the mode.
QByteArray EncodeText(const QString &text, int mode);
// The whole payload: style word (little-endian), then the text bytes.
QByteArray Build(const QString &text, int mode, uint32_t style = 0);
// The text of a received payload; the bytes after the style word are cut to 4000 at a
// character boundary of the mode and read up to the first terminator. Null when the payload
// carries no text (4 bytes or fewer).
QString Read(const uint8_t *data, uint16_t length, int mode);
// The largest count of bytes <= limit that ends on a character boundary of the mode.
int CutLength(QByteArrayView bytes, int limit, int mode);

} // namespace ChatPayload
