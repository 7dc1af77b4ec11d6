// The sounds and test clips that ship beside the executable: each one is where the program
// looks for it, is in the form the program loads and decodes.
#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "media/AvTestLogic.h"
#include "platform/Paths.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// What decoding the first frames of a file found.
struct Decoded
{
    bool opened = false;
    bool audio = false;   // an audio frame came out of the decoder
    bool video = false;   // a picture came out of the decoder
    double seconds = 0;
};

Decoded DecodeStart(const QString &path)
{
    Decoded result;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return result;
    const auto closeInput = [](AVFormatContext *c) { avformat_close_input(&c); };
    std::unique_ptr<AVFormatContext, decltype(closeInput)> input(raw, closeInput);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return result;
    result.opened = true;
    if (input->duration > 0)
        result.seconds = double(input->duration) / AV_TIME_BASE;

    const auto freeCodec = [](AVCodecContext *c) { avcodec_free_context(&c); };
    using CodecOwner = std::unique_ptr<AVCodecContext, decltype(freeCodec)>;
    std::vector<CodecOwner> decoders;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVCodecParameters *parameters = input->streams[i]->codecpar;
        const AVCodec *codec = avcodec_find_decoder(parameters->codec_id);
        CodecOwner context(codec ? avcodec_alloc_context3(codec) : nullptr, freeCodec);
        if (context && (avcodec_parameters_to_context(context.get(), parameters) < 0
                        || avcodec_open2(context.get(), codec, nullptr) < 0))
            context.reset();
        decoders.push_back(std::move(context));
    }

    const auto freePacket = [](AVPacket *p) { av_packet_free(&p); };
    const auto freeFrame = [](AVFrame *f) { av_frame_free(&f); };
    std::unique_ptr<AVPacket, decltype(freePacket)> packet(av_packet_alloc(), freePacket);
    std::unique_ptr<AVFrame, decltype(freeFrame)> frame(av_frame_alloc(), freeFrame);
    for (int n = 0; n < 500 && av_read_frame(input.get(), packet.get()) >= 0; ++n) {
        AVCodecContext *decoder = decoders[std::size_t(packet->stream_index)].get();
        if (decoder && avcodec_send_packet(decoder, packet.get()) >= 0) {
            while (avcodec_receive_frame(decoder, frame.get()) >= 0) {
                if (decoder->codec_type == AVMEDIA_TYPE_AUDIO)
                    result.audio = true;
                else if (decoder->codec_type == AVMEDIA_TYPE_VIDEO)
                    result.video = true;
            }
        }
        av_packet_unref(packet.get());
    }
    return result;
}

// The header of a plain PCM WAV file: RIFF, the 16-byte format chunk, the data chunk at byte 36
// and the samples from byte 44 (what the speaker test assumes).
struct WavHeader
{
    bool plain = false;
    int channels = 0;
    int rate = 0;
    int bits = 0;
};

WavHeader ReadWavHeader(const QString &path)
{
    QFile file(path);
    WavHeader header;
    if (!file.open(QIODevice::ReadOnly))
        return header;
    const QByteArray bytes = file.read(44);
    if (bytes.size() < 44)
        return header;
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    header.plain = bytes.startsWith("RIFF") && bytes.mid(8, 8) == "WAVEfmt " && u32(16) == 16
                   && u16(20) == 1 && bytes.mid(36, 4) == "data"
                   && u32(40) == quint32(file.size() - 44);
    header.channels = u16(22);
    header.rate = int(u32(24));
    header.bits = u16(34);
    return header;
}

struct SoundCase
{
    const char *role;
    const char *fileName;
    std::function<QString()> configured;   // the path the program loads it from
    double minSeconds;                      // as long as the program plays it at least
    int rate;                               // 0: any
    int channels;                           // 0: any
};

void PrintTo(const SoundCase &c, std::ostream *os)
{
    *os << c.fileName;
}

class ShippedSound : public ::testing::TestWithParam<SoundCase>
{
protected:
    void SetUp() override { CConfigManger::Instance(); }
};

// Every sound is a plain 16-bit PCM WAV in the program's folder that decodes; the effects last
// as long as the sound panel plays them, and the speaker test's sound is the 16 kHz mono stream
// the audio engine takes.
TEST_P(ShippedSound, IsAPlainPcmWavThatDecodes)
{
    const SoundCase &c = GetParam();
    const QString path = c.configured();
    EXPECT_EQ(path, Paths::ExecutableDir() + QLatin1String(c.fileName));
    ASSERT_TRUE(QFile::exists(path)) << qPrintable(path);

    const WavHeader header = ReadWavHeader(path);
    EXPECT_TRUE(header.plain);
    EXPECT_EQ(header.bits, 16);
    if (c.rate) {
        EXPECT_EQ(header.rate, c.rate);
    }
    if (c.channels) {
        EXPECT_EQ(header.channels, c.channels);
    }

    const Decoded decoded = DecodeStart(path);
    ASSERT_TRUE(decoded.opened);
    EXPECT_TRUE(decoded.audio);
    EXPECT_GE(decoded.seconds, c.minSeconds);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShippedSound,
    ::testing::Values(
        SoundCase{"Ring", "toy.wav", [] { return g_AppInfo.strSoundFile; }, 0.5, 0, 0},
        SoundCase{"Applause", "clapping.wav", [] { return g_AppInfo.strSoundFiles[0]; }, 8, 0, 0},
        SoundCase{"StartChime", "startconf.wav", [] { return g_AppInfo.strSoundFiles[1]; }, 0.5,
                  0, 0},
        SoundCase{"Cheers", "Cheers.wav", [] { return g_AppInfo.strSoundFiles[2]; }, 19, 0, 0},
        SoundCase{"MusicAndSpeakerTest", "Musicmid.wav",
                  [] { return g_AppInfo.strSoundFiles[3]; }, 40, 16000, 1},
        SoundCase{"Call", "call.wav", [] { return g_AppInfo.strSoundFiles[4]; }, 0.5, 0, 0}),
    [](const ::testing::TestParamInfo<SoundCase> &info) { return info.param.role; });

// The format test's clip of each format it tries is in the program's folder and decodes: a
// picture and sound from the video formats, sound from mp3.
TEST(ShippedClips, EveryFormatOfTheFormatTestHasAClipThatDecodes)
{
    const std::vector<AvTest::FormatEntry> entries = AvTest::DefaultFormatEntries();
    ASSERT_FALSE(entries.empty());
    for (const AvTest::FormatEntry &entry : entries) {
        SCOPED_TRACE(qPrintable(entry.extension));
        const QString path = Paths::ExecutableDir() + QStringLiteral("test.") + entry.extension;
        ASSERT_TRUE(QFile::exists(path)) << qPrintable(path);
        const Decoded decoded = DecodeStart(path);
        ASSERT_TRUE(decoded.opened);
        EXPECT_TRUE(decoded.audio);
        EXPECT_EQ(decoded.video, entry.extension != QLatin1String("mp3"));
        EXPECT_GT(decoded.seconds, 1.0);
    }
}

} // namespace
