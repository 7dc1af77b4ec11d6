/*
 * Turns 16-bit PCM into an AAC file with FFmpeg. The calls go Init, then Encode as often as data
 * comes, then Close, which completes the file. Encode gathers bytes in m_input until a whole
 * encoder frame is there; EncodeFrame converts it to float and hands it to the encoder, and
 * WritePackets moves the finished packets to the file. Failures on the way are gathered in
 * m_failed, which Close reports.
 */
#include "record/AacEncode.h"

#include "foundation/FfmpegLibrary.h"
#include "foundation/Log.h"

#include <algorithm>
#include <cstring>

namespace {

QByteArray ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff::av_strerror(error, text, sizeof text);
    return QByteArray(text);
}

} // namespace

CAacEncode::CAacEncode() = default;

CAacEncode::~CAacEncode()
{
    Release();
}

bool CAacEncode::Init(const QString &path)
{
    // Completes a recording still open before its path, counters and failure mark are reset for
    // the new one.
    Close();
    m_path = path;
    m_failed = false;
    m_fill = 0;
    m_nextPts = 0;
    m_framesWritten = 0;

    // FFmpeg's libraries are loaded when the first recording needs them, not with the program.
    if (!FfmpegLibrary::Get()) {
        QV_LOG_WARN("AAC 编码器创建失败");
        return false;
    }
    const AVCodec *codec = ff::avcodec_find_encoder(AV_CODEC_ID_AAC);
    m_context = codec ? ff::avcodec_alloc_context3(codec) : nullptr;
    if (!m_context) {
        QV_LOG_WARN("AAC 编码器创建失败");
        return false;
    }
    m_context->sample_rate = kSampleRate;
    m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    ff::av_channel_layout_default(&m_context->ch_layout, kChannels);
    m_context->profile = FF_PROFILE_AAC_LOW;
    m_context->bit_rate = 32000;
    m_context->time_base = AVRational{1, kSampleRate};
    int result = ff::avcodec_open2(m_context, codec, nullptr);
    if (result < 0) {
        QV_LOG_WARN("AAC 编码器创建失败: %s", ErrorText(result).constData());
        Release();
        return false;
    }
    // The frame size is known only after avcodec_open2. With 1024 samples of 16 bits, the input
    // buffer holds 2048 bytes.
    m_inputSamples = m_context->frame_size;
    m_maxInputBytes = std::uint32_t(m_inputSamples) * kBitsPerSample / 8;
    m_input.assign(m_maxInputBytes, 0);

    // The ADTS writer puts a header before every frame.
    const QByteArray file = path.toUtf8();
    result = ff::avformat_alloc_output_context2(&m_output, nullptr, "adts", file.constData());
    AVStream *stream = result >= 0 ? ff::avformat_new_stream(m_output, nullptr) : nullptr;
    if (!stream || ff::avcodec_parameters_from_context(stream->codecpar, m_context) < 0) {
        QV_LOG_WARN("cannot prepare the AAC file %s", file.constData());
        Release();
        return false;
    }
    stream->time_base = m_context->time_base;
    result = ff::avio_open(&m_output->pb, file.constData(), AVIO_FLAG_WRITE);
    if (result >= 0)
        result = ff::avformat_write_header(m_output, nullptr);
    if (result < 0) {
        QV_LOG_WARN("cannot create the AAC file %s: %s", file.constData(),
                    ErrorText(result).constData());
        Release();
        return false;
    }

    m_frame = ff::av_frame_alloc();
    m_packet = ff::av_packet_alloc();
    if (!m_frame || !m_packet) {
        Release();
        return false;
    }
    QV_LOG_DEBUG("CAacEncode::Init m_nMaxInputBytes:%u frame samples:%d", m_maxInputBytes,
                 m_inputSamples);
    return true;
}

void CAacEncode::Encode(const std::uint8_t *pcm, std::uint32_t length)
{
    if (!IsOpen() || !pcm)
        return;
    while (length > 0) {
        // Blocks may have any length. With 1500 of 2048 bytes filled and 1000 coming in, the first
        // round takes 548 and encodes a frame, the second keeps the other 452 for the next call.
        const std::uint32_t take = std::min(length, m_maxInputBytes - m_fill);
        std::memcpy(m_input.data() + m_fill, pcm, take);
        m_fill += take;
        pcm += take;
        length -= take;
        if (m_fill == m_maxInputBytes) {
            EncodeFrame(m_input.data(), m_inputSamples);
            m_fill = 0;
        }
    }
}

bool CAacEncode::Close()
{
    if (!IsOpen())
        return !m_failed;
    // The last, shorter frame, then whatever the encoder still holds.
    const int samples = int(m_fill / 2);
    // A rest of 452 bytes makes a frame of 226 samples. Only the last frame may be shorter than
    // the frame size, so this happens here and not in Encode.
    if (samples > 0)
        EncodeFrame(m_input.data(), samples);
    m_fill = 0;
    EncodeFrame(nullptr, 0);

    int result = ff::av_write_trailer(m_output);
    if (result < 0) {
        QV_LOG_WARN("cannot complete the AAC file: %s", ErrorText(result).constData());
        m_failed = true;
    }
    // Also sets pb to null, so Release does not close the file a second time.
    result = ff::avio_closep(&m_output->pb);
    if (result < 0) {
        QV_LOG_WARN("cannot close the AAC file: %s", ErrorText(result).constData());
        m_failed = true;
    }
    Release();
    return !m_failed;
}

// A null pcm sends the encoder the end of the stream; it then gives out the packets it held back
// and takes no more frames.
bool CAacEncode::EncodeFrame(const std::uint8_t *pcm, int samples)
{
    int result = 0;
    if (pcm) {
        // The encoder may still hold a reference to the previous frame's samples, so each frame
        // lets go of its buffer and gets a new one.
        ff::av_frame_unref(m_frame);
        m_frame->nb_samples = samples;
        m_frame->format = m_context->sample_fmt;
        m_frame->sample_rate = kSampleRate;
        ff::av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout);
        result = ff::av_frame_get_buffer(m_frame, 0);
        if (result < 0) {
            m_failed = true;
            return false;
        }
        auto *out = reinterpret_cast<float *>(m_frame->data[0]);
        for (int i = 0; i < samples; ++i) {
            std::int16_t sample;
            std::memcpy(&sample, pcm + 2 * i, 2);
            // Scales to the range from -1 up to just under 1: -32768 becomes -1.0 and 16384
            // becomes 0.5.
            out[i] = float(sample) / 32768.0f;
        }
        // Counted in samples, the unit of the codec's time base: full frames of 1024 start at 0,
        // 1024, 2048.
        m_frame->pts = m_nextPts;
        m_nextPts += samples;
        result = ff::avcodec_send_frame(m_context, m_frame);
    } else {
        result = ff::avcodec_send_frame(m_context, nullptr);
    }
    if (result < 0 && result != AVERROR_EOF) {
        QV_LOG_WARN("AAC encoding failed: %s", ErrorText(result).constData());
        m_failed = true;
        return false;
    }
    return WritePackets();
}

// One frame in does not mean one packet out, so this reads until the encoder wants more input
// (EAGAIN) or has been drained (EOF); both are normal ends.
bool CAacEncode::WritePackets()
{
    for (;;) {
        const int result = ff::avcodec_receive_packet(m_context, m_packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            m_failed = true;
            return false;
        }
        m_packet->stream_index = 0;
        // Writing the header may have changed the stream's time base, so the times are converted
        // from the codec's.
        ff::av_packet_rescale_ts(m_packet, m_context->time_base, m_output->streams[0]->time_base);
        const int written = ff::av_write_frame(m_output, m_packet);
        ff::av_packet_unref(m_packet);
        if (written < 0) {
            // Only the first failure is logged. The loop goes on after it, so that the encoder is
            // still emptied and can take further frames.
            if (!m_failed)
                QV_LOG_WARN("cannot write the AAC file: %s", ErrorText(written).constData());
            m_failed = true;
            continue;
        }
        ++m_framesWritten;
    }
}

// Frees whatever exists, at whichever step Init stopped, without completing the file. The pointers
// end up null, so a repeated call does nothing more to them.
void CAacEncode::Release()
{
    // Anything open means the libraries are loaded.
    if (m_output || m_context || m_frame || m_packet) {
        if (m_output) {
            // avformat_free_context does not close the file, so that comes first.
            if (m_output->pb)
                ff::avio_closep(&m_output->pb);
            ff::avformat_free_context(m_output);
            m_output = nullptr;
        }
        ff::avcodec_free_context(&m_context);
        ff::av_frame_free(&m_frame);
        ff::av_packet_free(&m_packet);
    }
    m_input.clear();
    m_input.shrink_to_fit();
}
