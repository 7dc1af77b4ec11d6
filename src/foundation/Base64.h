#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

// Base64 (RFC 4648 alphabet, "=" padding) as used for the stored log-in secrets.
//
// The encoder streams: each Encode call may hand over a further piece of the input, and the call
// with final set flushes the last block with padding. A line feed follows every 72 output
// characters, except at the very end of the text. The decoder accepts exactly such text (the
// line feeds are optional) and rejects anything else.
class Base64
{
public:
    static constexpr int kLineLength = 72;

    Base64() = default;

    // Encodes length bytes of input. When output is given it becomes the write cursor; otherwise
    // writing continues where the previous call stopped. The characters are followed by a NUL
    // (which the next call overwrites). Returns the number of characters written without the NUL.
    // The output must hold MaxEncodedSize(length) bytes; without any cursor nothing is done.
    std::size_t Encode(const char *input, std::size_t length, char *output, bool final);

    // Upper bound of the bytes one Encode call of length input bytes writes, NUL included.
    static std::size_t MaxEncodedSize(std::size_t length);

    // Decodes length characters of input into at most capacity bytes of output. Returns the
    // number of bytes written, or nothing when the input is not well-formed Base64 text (a
    // character outside the alphabet, a line feed elsewhere than after 72 characters of a line,
    // a length that is not a multiple of 4 without the line feeds, misplaced "=") or when the
    // bytes would not fit into capacity; then nothing is written.
    static std::optional<std::size_t> Decode(const char *input, std::size_t length,
                                             std::uint8_t *output, std::size_t capacity);

    // The whole encoded text of data, as Encode with final set produces it.
    static QByteArray EncodeAll(const QByteArray &data);
    // The bytes of a whole encoded text, or nothing when it is malformed.
    static std::optional<QByteArray> DecodeAll(const QByteArray &text);

private:
    void Put(char c);

    char *m_cursor = nullptr;
    std::uint8_t m_block[3] = {};
    std::uint16_t m_blockLength = 0;
    std::uint16_t m_lineCount = 0;
};
