#include "record/AacEncode.h"

#include "foundation/FfmpegLog.h"
#include "foundation/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <QLibrary>

#include <algorithm>
#include <cstring>

namespace {

// FFmpeg's libraries are loaded when the first recording needs them, not with the program:
// they and what they link weigh more than the rest of the program's start.
struct FfmpegApi
{
    decltype(&::av_strerror) av_strerror = nullptr;
    decltype(&::avcodec_find_encoder) avcodec_find_encoder = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::av_channel_layout_default) av_channel_layout_default = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avformat_alloc_output_context2) avformat_alloc_output_context2 = nullptr;
    decltype(&::avformat_new_stream) avformat_new_stream = nullptr;
    decltype(&::avcodec_parameters_from_context) avcodec_parameters_from_context = nullptr;
    decltype(&::avio_open) avio_open = nullptr;
    decltype(&::avformat_write_header) avformat_write_header = nullptr;
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_write_trailer) av_write_trailer = nullptr;
    decltype(&::avio_closep) avio_closep = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_channel_layout_copy) av_channel_layout_copy = nullptr;
    decltype(&::av_frame_get_buffer) av_frame_get_buffer = nullptr;
    decltype(&::avcodec_send_frame) avcodec_send_frame = nullptr;
    decltype(&::avcodec_receive_packet) avcodec_receive_packet = nullptr;
    decltype(&::av_packet_rescale_ts) av_packet_rescale_ts = nullptr;
    decltype(&::av_write_frame) av_write_frame = nullptr;
    decltype(&::av_packet_unref) av_packet_unref = nullptr;
    decltype(&::avformat_free_context) avformat_free_context = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
};

template <class F>
bool Resolve(QLibrary &library, const char *name, F &function)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

// The functions, or null when a library or one of them is missing (logged once).
const FfmpegApi *LoadFfmpeg()
{
    static const FfmpegApi *loaded = []() -> const FfmpegApi * {
        static QLibrary avutil(QStringLiteral("avutil"), LIBAVUTIL_VERSION_MAJOR);
        static QLibrary avcodec(QStringLiteral("avcodec"), LIBAVCODEC_VERSION_MAJOR);
        static QLibrary avformat(QStringLiteral("avformat"), LIBAVFORMAT_VERSION_MAJOR);
        static FfmpegApi api;
        bool ok = true;
        ok &= Resolve(avutil, "av_strerror", api.av_strerror);
        ok &= Resolve(avutil, "av_channel_layout_default", api.av_channel_layout_default);
        ok &= Resolve(avutil, "av_frame_alloc", api.av_frame_alloc);
        ok &= Resolve(avutil, "av_frame_unref", api.av_frame_unref);
        ok &= Resolve(avutil, "av_channel_layout_copy", api.av_channel_layout_copy);
        ok &= Resolve(avutil, "av_frame_get_buffer", api.av_frame_get_buffer);
        ok &= Resolve(avutil, "av_frame_free", api.av_frame_free);
        ok &= Resolve(avformat, "avformat_alloc_output_context2",
                      api.avformat_alloc_output_context2);
        ok &= Resolve(avformat, "avformat_new_stream", api.avformat_new_stream);
        ok &= Resolve(avformat, "avio_open", api.avio_open);
        ok &= Resolve(avformat, "avformat_write_header", api.avformat_write_header);
        ok &= Resolve(avformat, "av_write_trailer", api.av_write_trailer);
        ok &= Resolve(avformat, "avio_closep", api.avio_closep);
        ok &= Resolve(avformat, "av_write_frame", api.av_write_frame);
        ok &= Resolve(avformat, "avformat_free_context", api.avformat_free_context);
        ok &= Resolve(avcodec, "avcodec_find_encoder", api.avcodec_find_encoder);
        ok &= Resolve(avcodec, "avcodec_alloc_context3", api.avcodec_alloc_context3);
        ok &= Resolve(avcodec, "avcodec_open2", api.avcodec_open2);
        ok &= Resolve(avcodec, "avcodec_parameters_from_context",
                      api.avcodec_parameters_from_context);
        ok &= Resolve(avcodec, "av_packet_alloc", api.av_packet_alloc);
        ok &= Resolve(avcodec, "avcodec_send_frame", api.avcodec_send_frame);
        ok &= Resolve(avcodec, "avcodec_receive_packet", api.avcodec_receive_packet);
        ok &= Resolve(avcodec, "av_packet_rescale_ts", api.av_packet_rescale_ts);
        ok &= Resolve(avcodec, "av_packet_unref", api.av_packet_unref);
        ok &= Resolve(avcodec, "avcodec_free_context", api.avcodec_free_context);
        ok &= Resolve(avcodec, "av_packet_free", api.av_packet_free);
        if (!ok) {
            QV_LOG_WARN("FFmpeg's libraries cannot be loaded: %s %s %s",
                        qUtf8Printable(avutil.errorString()), qUtf8Printable(avcodec.errorString()),
                        qUtf8Printable(avformat.errorString()));
            return nullptr;
        }
        return &api;
    }();
    return loaded;
}

// Only called while an encoder is open, which needs the libraries.
const FfmpegApi &Ff()
{
    return *LoadFfmpeg();
}

QByteArray ErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    Ff().av_strerror(error, text, sizeof text);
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
    Close();
    m_path = path;
    m_failed = false;
    m_fill = 0;
    m_nextPts = 0;
    m_framesWritten = 0;

    if (!LoadFfmpeg()) {
        QV_LOG_WARN("AAC 编码器创建失败");
        return false;
    }
    QvLog::RouteFfmpegLog();
    const AVCodec *codec = Ff().avcodec_find_encoder(AV_CODEC_ID_AAC);
    m_context = codec ? Ff().avcodec_alloc_context3(codec) : nullptr;
    if (!m_context) {
        QV_LOG_WARN("AAC 编码器创建失败");
        return false;
    }
    m_context->sample_rate = kSampleRate;
    m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    Ff().av_channel_layout_default(&m_context->ch_layout, kChannels);
    m_context->profile = FF_PROFILE_AAC_LOW;
    m_context->bit_rate = 32000;
    m_context->time_base = AVRational{1, kSampleRate};
    int result = Ff().avcodec_open2(m_context, codec, nullptr);
    if (result < 0) {
        QV_LOG_WARN("AAC 编码器创建失败: %s", ErrorText(result).constData());
        Release();
        return false;
    }
    m_inputSamples = m_context->frame_size;
    m_maxInputBytes = std::uint32_t(m_inputSamples) * kBitsPerSample / 8;
    m_input.assign(m_maxInputBytes, 0);

    // The ADTS writer puts a header before every frame.
    const QByteArray file = path.toUtf8();
    result = Ff().avformat_alloc_output_context2(&m_output, nullptr, "adts", file.constData());
    AVStream *stream = result >= 0 ? Ff().avformat_new_stream(m_output, nullptr) : nullptr;
    if (!stream || Ff().avcodec_parameters_from_context(stream->codecpar, m_context) < 0) {
        QV_LOG_WARN("cannot prepare the AAC file %s", file.constData());
        Release();
        return false;
    }
    stream->time_base = m_context->time_base;
    result = Ff().avio_open(&m_output->pb, file.constData(), AVIO_FLAG_WRITE);
    if (result >= 0)
        result = Ff().avformat_write_header(m_output, nullptr);
    if (result < 0) {
        QV_LOG_WARN("cannot create the AAC file %s: %s", file.constData(),
                    ErrorText(result).constData());
        Release();
        return false;
    }

    m_frame = Ff().av_frame_alloc();
    m_packet = Ff().av_packet_alloc();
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
    if (samples > 0)
        EncodeFrame(m_input.data(), samples);
    m_fill = 0;
    EncodeFrame(nullptr, 0);

    int result = Ff().av_write_trailer(m_output);
    if (result < 0) {
        QV_LOG_WARN("cannot complete the AAC file: %s", ErrorText(result).constData());
        m_failed = true;
    }
    result = Ff().avio_closep(&m_output->pb);
    if (result < 0) {
        QV_LOG_WARN("cannot close the AAC file: %s", ErrorText(result).constData());
        m_failed = true;
    }
    Release();
    return !m_failed;
}

bool CAacEncode::EncodeFrame(const std::uint8_t *pcm, int samples)
{
    int result = 0;
    if (pcm) {
        Ff().av_frame_unref(m_frame);
        m_frame->nb_samples = samples;
        m_frame->format = m_context->sample_fmt;
        m_frame->sample_rate = kSampleRate;
        Ff().av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout);
        result = Ff().av_frame_get_buffer(m_frame, 0);
        if (result < 0) {
            m_failed = true;
            return false;
        }
        auto *out = reinterpret_cast<float *>(m_frame->data[0]);
        for (int i = 0; i < samples; ++i) {
            std::int16_t sample;
            std::memcpy(&sample, pcm + 2 * i, 2);
            out[i] = float(sample) / 32768.0f;
        }
        m_frame->pts = m_nextPts;
        m_nextPts += samples;
        result = Ff().avcodec_send_frame(m_context, m_frame);
    } else {
        result = Ff().avcodec_send_frame(m_context, nullptr);
    }
    if (result < 0 && result != AVERROR_EOF) {
        QV_LOG_WARN("AAC encoding failed: %s", ErrorText(result).constData());
        m_failed = true;
        return false;
    }
    return WritePackets();
}

bool CAacEncode::WritePackets()
{
    for (;;) {
        const int result = Ff().avcodec_receive_packet(m_context, m_packet);
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return true;
        if (result < 0) {
            m_failed = true;
            return false;
        }
        m_packet->stream_index = 0;
        Ff().av_packet_rescale_ts(m_packet, m_context->time_base, m_output->streams[0]->time_base);
        const int written = Ff().av_write_frame(m_output, m_packet);
        Ff().av_packet_unref(m_packet);
        if (written < 0) {
            if (!m_failed)
                QV_LOG_WARN("cannot write the AAC file: %s", ErrorText(written).constData());
            m_failed = true;
            continue;
        }
        ++m_framesWritten;
    }
}

void CAacEncode::Release()
{
    // Anything open means the libraries are loaded.
    if (m_output || m_context || m_frame || m_packet) {
        if (m_output) {
            if (m_output->pb)
                Ff().avio_closep(&m_output->pb);
            Ff().avformat_free_context(m_output);
            m_output = nullptr;
        }
        Ff().avcodec_free_context(&m_context);
        Ff().av_frame_free(&m_frame);
        Ff().av_packet_free(&m_packet);
    }
    m_input.clear();
    m_input.shrink_to_fit();
}
