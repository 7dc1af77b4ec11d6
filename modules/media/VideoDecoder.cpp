#include "VideoDecoder.h"

#include "DecodedPicture.h"

#include "foundation/Log.h"

#include "foundation/FfmpegLibrary.h"

#include <algorithm>
#include <cstring>

VideoDecoder::VideoDecoder() : m_scaler(std::make_shared<PictureScaler>())
{
    // FFmpeg is loaded meanwhile; the decoder opens with the first packet, on the thread
    // that decodes.
    FfmpegLibrary::LoadInBackground();
}

VideoDecoder::~VideoDecoder()
{
    if (!m_opened)
        return;
    ff::av_packet_free(&m_packet);
    ff::av_buffer_unref(&m_data);
    ff::av_frame_free(&m_frame);
    ff::avcodec_free_context(&m_context);
}

void VideoDecoder::UseScaler(std::shared_ptr<PictureScaler> scaler)
{
    if (scaler)
        m_scaler = std::move(scaler);
}

void VideoDecoder::Open()
{
    m_opened = true;
    if (!FfmpegLibrary::Get())
        return;
    const AVCodec *codec = ff::avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec) {
        QV_LOG_WARN("media: no H.264 decoder in libavcodec");
        return;
    }
    AVCodecContext *c = ff::avcodec_alloc_context3(codec);
    if (!c)
        return;
    c->thread_count = 1;
    if (ff::avcodec_open2(c, codec, nullptr) < 0) {
        ff::avcodec_free_context(&c);
        return;
    }
    m_context = c;
    m_frame = ff::av_frame_alloc();
    m_packet = ff::av_packet_alloc();
}

std::shared_ptr<const DecodedPicture> VideoDecoder::Decode(const QByteArray &packet)
{
    if (packet.isEmpty() || (m_waitingForKey && !StartsPicture(packet)))
        return nullptr;
    if (!m_opened)
        Open();
    if (!m_context || !m_frame || !m_packet)
        return nullptr;
    m_waitingForKey = false;
    // The decoder reads a little past the data: it gets a padded copy, in a buffer kept from
    // one packet to the next (a new one while the decoder still holds it).
    const int size = int(packet.size());
    const int padded = size + AV_INPUT_BUFFER_PADDING_SIZE;
    if (!m_data || m_data->size < size_t(padded) || !ff::av_buffer_is_writable(m_data)) {
        ff::av_buffer_unref(&m_data);
        m_data = ff::av_buffer_alloc(std::max<size_t>(size_t(padded), kPacketBuffer));
        if (!m_data)
            return nullptr;
    }
    std::memcpy(m_data->data, packet.constData(), std::size_t(size));
    std::memset(m_data->data + size, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    m_packet->buf = ff::av_buffer_ref(m_data);
    if (!m_packet->buf)
        return nullptr;
    m_packet->data = m_data->data;
    m_packet->size = size;
    const int sent = ff::avcodec_send_packet(m_context, m_packet);
    ff::av_packet_unref(m_packet);
    if (sent < 0) {
        // What follows refers to the picture that was lost: wait for the next key picture.
        m_waitingForKey = true;
        return nullptr;
    }
    std::shared_ptr<const DecodedPicture> picture;
    while (ff::avcodec_receive_frame(m_context, m_frame) == 0) {
        const int w = m_frame->width;
        const int h = m_frame->height;
        if (w > 0 && h > 0 && w <= 4096 && h <= 4096) {
            auto made = std::make_shared<DecodedPicture>(*m_frame, m_scaler);
            if (!made->IsNull())
                picture = std::move(made);
        }
        ff::av_frame_unref(m_frame);
    }
    return picture;
}

bool VideoDecoder::StartsPicture(const QByteArray &packet)
{
    constexpr int kIdrSlice = 5;
    constexpr int kSequenceParameters = 7;
    const auto *bytes = reinterpret_cast<const uint8_t *>(packet.constData());
    const qsizetype size = packet.size();
    // Each NAL unit follows a start code 00 00 01 (a four-byte code ends in the same three).
    for (qsizetype i = 0; i + 3 < size; ++i) {
        if (bytes[i] != 0 || bytes[i + 1] != 0 || bytes[i + 2] != 1)
            continue;
        const int type = bytes[i + 3] & 0x1F;
        if (type == kIdrSlice || type == kSequenceParameters)
            return true;
        i += 2;
    }
    return false;
}
