#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

namespace MediaTest {

// One 20-ms block (640 bytes) of a 440 Hz tone at 16 kHz, 16-bit mono; index counts blocks.
QByteArray ToneBlock(int index);

// While it lives, the media stand-in's first microphone is the test input playing a 440 Hz tone
// (a WAV file of a second, in a loop), so that the microphone's level moves on a machine
// without sound devices. Made before the audio engine captures.
class TestMicrophone
{
public:
    TestMicrophone();
    ~TestMicrophone();

    TestMicrophone(const TestMicrophone &) = delete;
    TestMicrophone &operator=(const TestMicrophone &) = delete;

private:
    QTemporaryDir m_dir;
};

struct AdtsFrame
{
    int profile;          // audio object type minus one (1 = AAC-LC)
    int samplingIndex;    // 8 = 16,000 Hz
    int channels;
    int length;           // bytes including the header
};
// Splits an ADTS file into its frames; false when a header is broken or the last frame does not
// end exactly at the end of the file.
bool ParseAdts(const QByteArray &bytes, std::vector<AdtsFrame> &frames);

struct ProbedStream
{
    QString codec;
    double duration = 0;   // seconds
    double frameRate = 0;  // average, video only
    std::int64_t frames = 0;
};
// Opens a media file with libavformat and describes its streams; empty when it cannot be read.
// `readToEnd`, when given, tells whether its packets were read up to the end of the file
// (false when a packet could not be read before it).
std::vector<ProbedStream> Probe(const QString &path, const char *format = nullptr,
                                int frameRate = 0, bool *readToEnd = nullptr);

} // namespace MediaTest
