/*
 * Decodes a media file's best video stream from its start up to one wanted picture, and measures
 * how far two pictures differ. Frame opens the file and its decoder, then feeds packets in and
 * counts the pictures that come out until the index is reached; ToImage converts that one. Each
 * FFmpeg object sits in a unique_ptr with its own deleter, so the early returns release
 * everything.
 */
#include "ClipFrames.h"

#include <QFile>

#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace ClipFrames {

namespace {

struct FormatClose
{
    // The call takes the pointer's address and clears it; here that is only the parameter's copy.
    void operator()(AVFormatContext *f) const { avformat_close_input(&f); }
};
struct CodecFree
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameFree
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketFree
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct ScaleFree
{
    void operator()(SwsContext *s) const { sws_freeContext(s); }
};

QImage ToImage(const AVFrame &frame)
{
    // Source and target sizes are equal, so only the pixel format changes.
    std::unique_ptr<SwsContext, ScaleFree> scale(
        sws_getContext(frame.width, frame.height, AVPixelFormat(frame.format), frame.width,
                       frame.height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
    // On a little-endian machine RGB32 lies in memory as blue, green, red, alpha, which is BGRA's
    // byte order.
    QImage image(frame.width, frame.height, QImage::Format_RGB32);
    if (!scale || image.isNull())
        return QImage();
    uint8_t *target[1] = {image.bits()};
    const int stride[1] = {int(image.bytesPerLine())};
    sws_scale(scale.get(), frame.data, frame.linesize, 0, frame.height, target, stride);
    return image;
}

} // namespace

QImage Frame(const QString &path, int index)
{
    AVFormatContext *opened = nullptr;
    if (index < 0
        || avformat_open_input(&opened, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return QImage();
    // Owned only from here: a failed open has already freed its context.
    std::unique_ptr<AVFormatContext, FormatClose> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0)
        return QImage();
    const AVCodec *codec = nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (stream < 0 || !codec)
        return QImage();
    std::unique_ptr<AVCodecContext, CodecFree> decoder(avcodec_alloc_context3(codec));
    if (!decoder
        || avcodec_parameters_to_context(decoder.get(), format->streams[stream]->codecpar) < 0
        || avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return QImage();
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    int number = 0;
    // The count runs on across calls, since one packet may yield no picture or several. For index
    // 2, two pictures are dropped and the third is converted.
    const auto receive = [&]() -> QImage {
        while (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
            if (number++ == index)
                return ToImage(*frame);
            av_frame_unref(frame.get());
        }
        // Null here usually means that the decoder wants more packets, so the caller reads on.
        return QImage();
    };
    while (av_read_frame(format.get(), packet.get()) >= 0) {
        const bool ours = packet->stream_index == stream;
        if (ours && avcodec_send_packet(decoder.get(), packet.get()) < 0) {
            av_packet_unref(packet.get());
            return QImage();
        }
        av_packet_unref(packet.get());
        if (!ours)
            continue;
        if (QImage image = receive(); !image.isNull())
            return image;
    }
    // A null packet flushes the decoder, which may still hold back the last pictures for
    // reordering.
    avcodec_send_packet(decoder.get(), nullptr);
    return receive();
}

std::optional<double> Psnr(const QImage &shown, const QImage &reference)
{
    if (shown.isNull() || shown.size() != reference.size())
        return std::nullopt;
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const double r = qRed(p[x]) - qRed(q[x]);
            const double g = qGreen(p[x]) - qGreen(q[x]);
            const double b = qBlue(p[x]) - qBlue(q[x]);
            sum += r * r + g * g + b * b;
        }
    }
    const double mse = sum / (3.0 * a.width() * a.height());
    // Equal pictures would divide by zero. If every channel is off by 1, mse is 1 and the result
    // about 48.1 dB.
    return mse <= 0 ? 100.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace ClipFrames
