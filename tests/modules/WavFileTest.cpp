// The WAV files of the audio test input: what the header and chunks say is checked against the
// bytes of the file before a sample is read.
#include "WavFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Lays the samples out as WAV data does, low byte first: -1000 is 0xFC18 and becomes the bytes 18
// FC.
QByteArray Samples(std::initializer_list<std::int16_t> values)
{
    QByteArray bytes;
    for (std::int16_t v : values) {
        bytes.append(char(v & 0xFF));
        bytes.append(char((v >> 8) & 0xFF));
    }
    return bytes;
}

TEST(WavFile, AFileWrittenWithItsHeaderReadsBack)
{
    // Both ends of the 16-bit range are included, so a lost sign or a clipped value would show.
    const QByteArray data = Samples({0, 1000, -1000, 32767, -32768});
    std::vector<std::int16_t> samples;
    QString error;
    ASSERT_TRUE(WavFile::Parse(WavFile::Header(16000, std::uint32_t(data.size())) + data, 16000,
                               samples, &error))
        << error.toStdString();
    EXPECT_EQ(samples, (std::vector<std::int16_t>{0, 1000, -1000, 32767, -32768}));

    // A chunk the reader does not know (odd-sized, with its pad byte) is stepped over.
    QByteArray withList = WavFile::Header(16000, std::uint32_t(data.size())) + data;
    // Offset 36 is the 12-byte RIFF header plus the 24-byte format chunk, so the new chunk lands
    // just before "data". Its 12 bytes are the id, the size 3, three bytes and one pad byte. The
    // literal is split because "\x00abc" would be read as one long hex escape.
    withList.insert(36, QByteArray("LIST\x03\x00\x00\x00" "abc\x00", 12));
    ASSERT_TRUE(WavFile::Parse(withList, 16000, samples, &error)) << error.toStdString();
    // The vector still held the first result; 5 and not 10 shows that Parse replaces its content.
    EXPECT_EQ(samples.size(), 5u);
}

TEST(WavFile, FilesThatAreNotSixteenBitMonoAtTheRateAreRefused)
{
    const QByteArray data = Samples({1, 2, 3, 4});
    const QByteArray good = WavFile::Header(16000, std::uint32_t(data.size())) + data;
    // Overwrites as many bytes as it is given, so the length stays the same and a case differs
    // from the good file in one field.
    const auto patched = [&good](int at, QByteArray bytes) {
        QByteArray copy = good;
        copy.replace(at, bytes.size(), bytes);
        return copy;
    };
    struct Bad
    {
        const char *name;
        QByteArray bytes;
    };
    // The offsets are those of the plain 44-byte header. The other rate is 0x1F40, or 8000; the
    // short format chunk claims 14 bytes instead of 16; the data chunk claims 256 bytes where 8
    // follow. The size 0xFFFFFFFF would wrap a 32-bit sum of offset and length.
    for (const Bad &bad : {
             Bad{"empty", {}},
             Bad{"not RIFF", patched(0, "RIFX")},
             Bad{"not WAVE", patched(8, "AVI ")},
             Bad{"not PCM", patched(20, QByteArray("\x03\x00", 2))},
             Bad{"stereo", patched(22, QByteArray("\x02\x00", 2))},
             Bad{"another rate", patched(24, QByteArray("\x40\x1F\x00\x00", 4))},
             Bad{"8 bits", patched(34, QByteArray("\x08\x00", 2))},
             Bad{"format chunk too short", patched(16, QByteArray("\x0E\x00\x00\x00", 4))},
             Bad{"data past the end", patched(40, QByteArray("\x00\x01\x00\x00", 4))},
             Bad{"format past the end", patched(16, QByteArray("\xFF\xFF\xFF\xFF", 4))},
             Bad{"data before the format", patched(12, "data")},
             Bad{"no data", good.left(36)},
         }) {
        // Both are new for each case, so a message left by an earlier case cannot pass for this
        // one's.
        std::vector<std::int16_t> samples;
        QString error;
        EXPECT_FALSE(WavFile::Parse(bad.bytes, 16000, samples, &error)) << bad.name;
        EXPECT_FALSE(error.isEmpty()) << bad.name;
    }
}

} // namespace
