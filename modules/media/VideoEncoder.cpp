/*
 * Turns QImages into H.264 packets with FFmpeg. The constructor sets up the codec context, a
 * reusable YUV frame, a packet and a colour converter, and any failure on the way leaves IsOpen
 * false and Encode returning empty data. Encode brings a picture to the fixed size and a 32-bit
 * format, converts it into the shared frame, sends it and collects the packets that are ready. The
 * encoder keeps state between calls, so pictures must come in display order.
 */
#include "VideoEncoder.h"

#include "foundation/Log.h"

#include "foundation/FfmpegLibrary.h"

VideoEncoder::VideoEncoder(QSize size, int frameRate, int bitRateKbps)
    : m_size(size)
{
    // YUV 4:2:0 stores one colour sample for each 2x2 pixels, hence the even sides.
    if (size.width() < 16 || size.height() < 16 || size.width() % 2 || size.height() % 2)
        return;
    if (!FfmpegLibrary::Get())
        return;
    const AVCodec *codec = ff::avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = ff::avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!codec) {
        QV_LOG_WARN("media: no H.264 encoder in libavcodec");
        return;
    }
    AVCodecContext *c = ff::avcodec_alloc_context3(codec);
    if (!c)
        return;
    frameRate = frameRate > 0 && frameRate <= 60 ? frameRate : 15;
    c->width = size.width();
    c->height = size.height();
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, which lets Encode use a plain counter as the timestamp.
    c->time_base = AVRational{1, frameRate};
    c->framerate = AVRational{frameRate, 1};
    c->gop_size = frameRate * 2;
    c->max_b_frames = 0;
    // Without a given rate it is a tenth of a bit per pixel: 640x360 at 15 pictures a second gives
    // 345600 bit/s. The 64-bit casts keep the products from overflowing int.
    c->bit_rate = bitRateKbps > 0 ? int64_t(bitRateKbps) * 1000
                                  : int64_t(size.width()) * size.height() * frameRate / 10;
    c->thread_count = 1;
    ff::av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    ff::av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    if (ff::avcodec_open2(c, codec, nullptr) < 0) {
        QV_LOG_WARN("media: the H.264 encoder did not open for %dx%d",
                    size.width(), size.height());
        ff::avcodec_free_context(&c);
        return;
    }
    m_frame = ff::av_frame_alloc();
    m_packet = ff::av_packet_alloc();
    m_scale = ff::sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(),
                                 size.height(), AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr,
                                 nullptr, nullptr);
    // Only the local context is freed here; whatever the members already hold is left to the
    // destructor.
    if (!m_frame || !m_packet || !m_scale) {
        ff::avcodec_free_context(&c);
        return;
    }
    m_frame->format = AV_PIX_FMT_YUV420P;
    m_frame->width = size.width();
    m_frame->height = size.height();
    if (ff::av_frame_get_buffer(m_frame, 0) < 0) {
        ff::avcodec_free_context(&c);
        return;
    }
    m_bitRate = c->bit_rate;
    // Set last, so a non-null m_context means that the frame, packet and converter exist too.
    m_context = c;
}

VideoEncoder::~VideoEncoder()
{
    // An encoder of a size it does not take never loaded FFmpeg.
    if (!m_scale && !m_packet && !m_frame && !m_context)
        return;
    ff::sws_freeContext(m_scale);
    ff::av_packet_free(&m_packet);
    ff::av_frame_free(&m_frame);
    ff::avcodec_free_context(&m_context);
}

QByteArray VideoEncoder::Encode(const QImage &picture)
{
    if (!m_context || picture.isNull())
        return {};
    QImage image = picture.size() == m_size ? picture : picture.scaled(m_size);
    // On a little-endian machine both formats lie in memory as B, G, R, A, which is the BGRA
    // layout m_scale was made for.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // The encoder may still hold a reference to the last picture's planes; this gives the frame
    // new ones in that case instead of overwriting them.
    if (ff::av_frame_make_writable(m_frame) < 0)
        return {};
    const uint8_t *source[1] = {image.constBits()};
    const int stride[1] = {int(image.bytesPerLine())};
    ff::sws_scale(m_scale, source, stride, 0, m_size.height(), m_frame->data, m_frame->linesize);
    m_frame->pts = m_pts++;
    if (ff::avcodec_send_frame(m_context, m_frame) < 0)
        return {};
    QByteArray out;
    // One send can yield no packet or several, so packets are taken until the encoder has no more
    // to give.
    while (ff::avcodec_receive_packet(m_context, m_packet) == 0) {
        out.append(reinterpret_cast<const char *>(m_packet->data), m_packet->size);
        ff::av_packet_unref(m_packet);
    }
    return out;
}
