/*
 * Reads and writes the one WAV form used here, 16-bit mono PCM. Parse checks the RIFF header, then
 * walks the chunks, skipping unknown ones, until it has seen a matching format and then the data.
 * Read feeds it a whole file, and Header builds the fixed 44 bytes that stand before the samples.
 */
#include "WavFile.h"

#include <QFile>

#include <cstring>

namespace WavFile {

namespace {

// Little-endian; the caller makes sure that four bytes are there. Going through uint8_t keeps
// bytes from 0x80 up from being sign-extended into the higher ones.
std::uint32_t U32At(const QByteArray &bytes, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return v;
}

std::uint16_t U16At(const QByteArray &bytes, qsizetype at)
{
    return std::uint16_t(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

bool Fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

void PutU32(QByteArray &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

void PutU16(QByteArray &out, std::uint16_t v)
{
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

} // namespace

bool Parse(const QByteArray &bytes, int sampleRate, std::vector<std::int16_t> &samples,
           QString *error)
{
    // From here on a failure leaves samples empty, as they are filled only just before success.
    samples.clear();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return Fail(error, QStringLiteral("not a WAV file"));
    bool haveFormat = false;
    qsizetype at = 12;
    while (bytes.size() - at >= 8) {
        const QByteArray id = bytes.mid(at, 4);
        const std::uint32_t size = U32At(bytes, at + 4);
        at += 8;
        // Compared in 64 bits, so a huge size cannot wrap. Passing this check is what allows the
        // reads and the copy below to use size.
        if (std::uint64_t(size) > std::uint64_t(bytes.size() - at))
            return Fail(error, QStringLiteral("chunk %1 runs past the end of the file")
                                   .arg(QString::fromLatin1(id.toHex())));
        if (id == "fmt ") {
            // The fields read below end at byte 16; a longer chunk is accepted and its rest
            // ignored.
            if (size < 16)
                return Fail(error, QStringLiteral("format chunk of %1 bytes").arg(size));
            const std::uint16_t format = U16At(bytes, at);
            const std::uint16_t channels = U16At(bytes, at + 2);
            const std::uint32_t rate = U32At(bytes, at + 4);
            const std::uint16_t bits = U16At(bytes, at + 14);
            if (format != 1 || channels != 1 || bits != 16 || rate != std::uint32_t(sampleRate))
                return Fail(error, QStringLiteral("format %1, %2 channel(s), %3 Hz, %4 bits; "
                                                  "16-bit mono PCM at %5 Hz expected")
                                       .arg(format)
                                       .arg(channels)
                                       .arg(rate)
                                       .arg(bits)
                                       .arg(sampleRate));
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return Fail(error, QStringLiteral("data before the format"));
            // An odd last byte is dropped: 5 bytes give 2 samples. An empty data chunk succeeds
            // with no samples, which WavAudioInput::Start refuses itself.
            samples.resize(size / 2);
            std::memcpy(samples.data(), bytes.constData() + at, samples.size() * 2);
            return true;
        }
        // Chunks are padded to an even length, so one of 5 bytes moves on by 6. If the final pad
        // byte is absent, at ends one past the size and the signed loop test stops.
        at += qsizetype(size) + (size & 1);
    }
    return Fail(error, QStringLiteral("no data chunk"));
}

bool Read(const QString &path, int sampleRate, std::vector<std::int16_t> &samples,
          QString *error)
{
    // If the file does not open, samples keeps its old content.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, file.errorString());
    return Parse(file.readAll(), sampleRate, samples, error);
}

QByteArray Header(int sampleRate, std::uint32_t dataBytes)
{
    QByteArray out("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 plus the data, so 640 data bytes
    // give 676.
    PutU32(out, 36 + dataBytes);
    out.append("WAVEfmt ");
    PutU32(out, 16);
    PutU16(out, 1);                              // PCM
    PutU16(out, 1);                              // mono
    PutU32(out, std::uint32_t(sampleRate));
    PutU32(out, std::uint32_t(sampleRate) * 2);  // bytes a second
    PutU16(out, 2);                              // bytes a sample
    PutU16(out, 16);
    out.append("data");
    PutU32(out, dataBytes);
    return out;
}

} // namespace WavFile
