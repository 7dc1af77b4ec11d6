/*
 * Converts chat lines between QString and payload bytes. Build writes the style word and appends
 * the result of EncodeText; Read skips that word, limits the rest with CutLength and decodes up to
 * the terminator. The payload does not carry the mode, so sender and receiver must use the same
 * one.
 */
#include "chat/ChatPayload.h"

#include "foundation/TextConvert.h"

#include <QtEndian>

namespace ChatPayload {

namespace {
constexpr int kWideMode = 2;
} // namespace

bool FitsLength(const QString &text)
{
    // Counts UTF-16 code units, so an emoji stored as a surrogate pair uses two of the 998.
    return text.size() + 2 <= kMaxChars + 2;
}

QString JoinLines(const QString &text)
{
    QString joined = text;
    // A CR or LF standing alone is kept.
    joined.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return joined;
}

QByteArray EncodeText(const QString &text, int mode)
{
    QByteArray bytes;
    if (mode == kWideMode) {
        bytes.reserve((text.size() + 2) * 2);
        for (const QChar c : text) {
            // Low byte first whatever the host's byte order: U+20AC is written as AC 20.
            bytes.append(char(c.unicode() & 0xFF));
            bytes.append(char(c.unicode() >> 8));
        }
        bytes.append(4, '\0');
        return bytes;
    }
    bytes = mode == CTextConvert::ModeUtf8 ? CTextConvert::WideToUtf8(text)
                                           : CTextConvert::ToMultiByte(text);
    bytes.append('\0');
    return bytes;
}

QByteArray Build(const QString &text, int mode, uint32_t style)
{
    QByteArray payload(4, '\0');
    qToLittleEndian(style, payload.data());
    payload.append(EncodeText(text, mode));
    return payload;
}

int CutLength(QByteArrayView bytes, int limit, int mode)
{
    int n = int(std::min<qsizetype>(bytes.size(), limit));
    if (n == bytes.size())
        return n;
    const auto at = [&bytes](int i) { return uint8_t(bytes[i]); };
    if (mode == kWideMode) {
        // Rounds down to whole code units: a limit of 7 gives 6.
        n &= ~1;
        // Never keep the high half of a surrogate pair without its low half.
        if (n >= 2) {
            const char16_t last = char16_t(at(n - 2) | (at(n - 1) << 8));
            if (QChar::isHighSurrogate(last))
                n -= 2;
        }
        return n;
    }
    // Multibyte: step back over UTF-8 continuation bytes to the start of the cut character.
    int start = n;
    // Looks at the first byte that would be dropped; if it starts a character, the cut stays. For
    // E2 82 AC with limit 2, start goes from 2 to 0 and the whole character is dropped.
    while (start > 0 && (at(start) & 0xC0) == 0x80)
        --start;
    return start;
}

QString Read(const uint8_t *data, uint16_t length, int mode)
{
    if (!data || length <= 4)
        return {};
    // Read in place: nothing of the payload is copied before its text is converted.
    const QByteArrayView bytes(reinterpret_cast<const char *>(data) + 4, length - 4);
    const QByteArrayView text = bytes.first(CutLength(bytes, kMaxTextBytes, mode));
    if (mode == kWideMode) {
        QString wide;
        wide.reserve(text.size() / 2);
        // The bound leaves out an odd last byte, which is no full code unit.
        for (int i = 0; i + 1 < text.size(); i += 2) {
            const char16_t c = char16_t(uint8_t(text[i]) | (uint8_t(text[i + 1]) << 8));
            if (c == 0)
                break;
            wide.append(QChar(c));
        }
        // Null is kept for payloads without text, so an empty line comes back empty but not null.
        return wide.isNull() ? QStringLiteral("") : wide;
    }
    const qsizetype end = text.indexOf('\0');
    // Points into data without copying, and has no closing zero when none was found.
    const QByteArray narrow = QByteArray::fromRawData(text.data(), end < 0 ? text.size() : end);
    const QString wide = mode == CTextConvert::ModeUtf8 ? CTextConvert::Utf8ToWide(narrow)
                                                        : CTextConvert::ToCString(narrow);
    return wide.isNull() ? QStringLiteral("") : wide;
}

} // namespace ChatPayload
