/*
 * Generates a test tone, feeds it to the audio code as a WAV file named in an environment
 * variable, and examines encoded results. ParseAdts checks the frame headers by hand, while Probe
 * lets libavformat read the file and counts its packets.
 */
#include "support/MediaTestSupport.h"

#include "WavFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
}

#include <QFile>

#include <cmath>

namespace MediaTest {

TestMicrophone::TestMicrophone()
{
    // 50 blocks of 20 ms make one second, or 32,000 bytes. It holds exactly 440 periods of the
    // tone, so the loop has no jump.
    constexpr int kBlocks = 50;
    QByteArray pcm;
    for (int i = 0; i < kBlocks; ++i)
        pcm += ToneBlock(i);
    const QString path = m_dir.filePath(QStringLiteral("tone.wav"));
    QFile file(path);
    if (m_dir.isValid() && file.open(QIODevice::WriteOnly))
        file.write(WavFile::Header(16000, std::uint32_t(pcm.size())) + pcm);
    qputenv("QV_AUDIO_TEST_INPUT", QFile::encodeName(path));
}

TestMicrophone::~TestMicrophone()
{
    // Runs before m_dir deletes the folder, so the variable never names a removed file.
    qunsetenv("QV_AUDIO_TEST_INPUT");
}

QByteArray ToneBlock(int index)
{
    QByteArray block(640, Qt::Uninitialized);
    for (int i = 0; i < 320; ++i) {
        // Time counts from block 0, so the wave continues across blocks: block 1 starts at 0.02 s.
        const double t = double(index * 320 + i) / 16000.0;
        const auto sample = std::int16_t(std::lround(8000.0 * std::sin(2.0 * M_PI * 440.0 * t)));
        block[2 * i] = char(sample & 0xff);
        block[2 * i + 1] = char((sample >> 8) & 0xff);
    }
    return block;
}

bool ParseAdts(const QByteArray &bytes, std::vector<AdtsFrame> &frames)
{
    const auto *p = reinterpret_cast<const std::uint8_t *>(bytes.constData());
    qsizetype at = 0;
    while (at < bytes.size()) {
        // The mask leaves the MPEG version and checksum bits free: 0xf1 and 0xf9 both pass.
        if (bytes.size() - at < 7 || p[at] != 0xff || (p[at + 1] & 0xf6) != 0xf0)
            return false;
        AdtsFrame frame;
        frame.profile = p[at + 2] >> 6;
        frame.samplingIndex = (p[at + 2] >> 2) & 0x0f;
        frame.channels = ((p[at + 2] & 1) << 2) | (p[at + 3] >> 6);
        // The 13-bit length is spread as 2 + 8 + 3 bits: 0, 0x20 and 0x7f give 256 + 3 = 259.
        frame.length = ((p[at + 3] & 3) << 11) | (p[at + 4] << 3) | (p[at + 5] >> 5);
        // A length of 0 would keep the loop in place forever. Frames found before a failure stay
        // in the vector.
        if (frame.length < 7 || at + frame.length > bytes.size())
            return false;
        frames.push_back(frame);
        at += frame.length;
    }
    return true;
}

std::vector<ProbedStream> Probe(const QString &path, const char *format, int frameRate,
                                bool *readToEnd)
{
    if (readToEnd)
        *readToEnd = false;
    std::vector<ProbedStream> streams;
    AVFormatContext *context = nullptr;
    AVDictionary *options = nullptr;
    if (frameRate > 0)
        av_dict_set_int(&options, "framerate", frameRate, 0);
    const QByteArray file = QFile::encodeName(path);
    const AVInputFormat *input = format ? av_find_input_format(format) : nullptr;
    const int opened = avformat_open_input(&context, file.constData(), input, &options);
    // Opening leaves unused options in the dictionary, so it is freed on success and failure
    // alike.
    av_dict_free(&options);
    if (opened < 0)
        return streams;
    if (avformat_find_stream_info(context, nullptr) >= 0) {
        std::vector<std::int64_t> counts(context->nb_streams, 0);
        AVPacket *packet = av_packet_alloc();
        int read = 0;
        while ((read = av_read_frame(context, packet)) >= 0) {
            ++counts[packet->stream_index];
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // Reading also stops on errors; only AVERROR_EOF means the end was reached.
        if (readToEnd)
            *readToEnd = read == AVERROR_EOF;
        for (unsigned i = 0; i < context->nb_streams; ++i) {
            const AVStream *stream = context->streams[i];
            ProbedStream probed;
            probed.codec = QString::fromUtf8(avcodec_get_name(stream->codecpar->codec_id));
            if (stream->duration != AV_NOPTS_VALUE)
                probed.duration = double(stream->duration) * av_q2d(stream->time_base);
            if (stream->avg_frame_rate.den != 0)
                probed.frameRate = av_q2d(stream->avg_frame_rate);
            // Counts packets; nothing is decoded.
            probed.frames = counts[i];
            streams.push_back(probed);
        }
    }
    avformat_close_input(&context);
    return streams;
}

} // namespace MediaTest
