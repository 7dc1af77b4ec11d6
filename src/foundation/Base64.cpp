#include "foundation/Base64.h"

#include "foundation/Log.h"

#include <cstring>

// The alphabet itself is Qt's (QByteArray::toBase64 / fromBase64Encoding); this class adds the
// streaming, the 72-column line structure and the strict checks of the stored texts.

void Base64::Put(char c)
{
    *m_cursor++ = c;
}

std::size_t Base64::Encode(const char *input, std::size_t length, char *output, bool final)
{
    if (output)
        m_cursor = output;
    if (!m_cursor) {
        QV_LOG_WARN("Base64 encode without an output buffer");
        return 0;
    }
    if (!input)
        length = 0;

    char *const start = m_cursor;

    // A block is encoded only once a further byte arrives, so the last 1 to 3 bytes stay in the
    // block until the next call or the final flush; hence no line feed ends the text.
    QByteArray pending(reinterpret_cast<const char *>(m_block), m_blockLength);
    pending.append(input, qsizetype(length));
    const qsizetype blockBytes = pending.isEmpty() ? 0 : (pending.size() - 1) / 3 * 3;

    const QByteArray quads = pending.left(blockBytes).toBase64();
    for (qsizetype i = 0; i < quads.size(); i += 4) {
        for (int k = 0; k < 4; ++k)
            Put(quads.at(i + k));
        m_lineCount += 4;
        if (m_lineCount == kLineLength) {
            Put('\n');
            m_lineCount = 0;
        }
    }

    const QByteArray rest = pending.mid(blockBytes);
    if (final) {
        for (char c : rest.toBase64())
            Put(c);
        m_lineCount = 0;
        m_blockLength = 0;
    } else {
        m_blockLength = std::uint16_t(rest.size());
        std::memcpy(m_block, rest.constData(), std::size_t(rest.size()));
    }

    *m_cursor = '\0';
    return std::size_t(m_cursor - start);
}

std::size_t Base64::MaxEncodedSize(std::size_t length)
{
    // Up to 3 held bytes join the input; one line feed per full line plus one for the line
    // already begun; one NUL.
    const std::size_t characters = (length + 3 + 2) / 3 * 4;
    return characters + characters / kLineLength + 2;
}

std::optional<std::size_t> Base64::Decode(const char *input, std::size_t length,
                                          std::uint8_t *output, std::size_t capacity)
{
    if (!input && length > 0)
        return std::nullopt;

    QByteArray text;
    text.reserve(qsizetype(length));
    int lineCount = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = input[i];
        if (c == '\n') {
            if (lineCount != kLineLength)
                return std::nullopt;
            lineCount = 0;
            continue;
        }
        text.append(c);
        ++lineCount;
    }
    // Qt accepts unpadded text; the stored texts are always padded.
    if (text.size() % 4 != 0)
        return std::nullopt;

    const auto result =
        QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (result.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    const std::size_t size = std::size_t(result.decoded.size());
    if (size > capacity || (size > 0 && !output))
        return std::nullopt;
    if (size > 0)
        std::memcpy(output, result.decoded.constData(), size);
    return size;
}

QByteArray Base64::EncodeAll(const QByteArray &data)
{
    QByteArray text(qsizetype(MaxEncodedSize(std::size_t(data.size()))), '\0');
    Base64 encoder;
    const std::size_t written =
        encoder.Encode(data.constData(), std::size_t(data.size()), text.data(), true);
    text.resize(qsizetype(written));
    return text;
}

std::optional<QByteArray> Base64::DecodeAll(const QByteArray &text)
{
    // Four characters give at most three bytes.
    QByteArray bytes(text.size() / 4 * 3, '\0');
    const auto written = Decode(text.constData(), std::size_t(text.size()),
                                reinterpret_cast<std::uint8_t *>(bytes.data()),
                                std::size_t(bytes.size()));
    if (!written)
        return std::nullopt;
    bytes.resize(qsizetype(*written));
    return bytes;
}
