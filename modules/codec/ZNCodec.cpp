// H.264 encoder library: libavcodec with libx264 behind the codec library's three functions.

#include "interfaces/CodecInterfaces.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

#include <cstdio>
#include <cstring>
#include <memory>

#define ZNCODEC_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct CodecContextFree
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

struct Encoder
{
    std::unique_ptr<AVCodecContext, CodecContextFree> context;
    std::unique_ptr<AVFrame, FrameFree> frame;
    std::unique_ptr<AVPacket, PacketFree> packet;
    std::uint32_t inputSize = 0;
    std::int64_t nextPts = 0;
    bool flushing = false;
    // A packet that did not fit into the caller's buffer waits here for a larger one.
    bool packetPending = false;
};

void Warn(const char *what, int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    std::fprintf(stderr, "ZNCodec: %s: %s\n", what, text);
}

// The pictures the encoder is lent belong to the caller.
void LentPictureFree(void *, std::uint8_t *)
{
}

// Moves the encoder's finished packets into the caller's buffer, as many as fit.
bool DrainPackets(Encoder &encoder, ST_ENCODE_FRAME &frame)
{
    for (;;) {
        if (!encoder.packetPending) {
            const int result = avcodec_receive_packet(encoder.context.get(), encoder.packet.get());
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0) {
                Warn("receive packet", result);
                return false;
            }
            encoder.packetPending = true;
        }
        const auto size = std::uint32_t(encoder.packet->size);
        if (size > frame.nOutputCapacity - frame.nOutputLength) {
            // Nothing fits at all: the caller's buffer is too small for this packet.
            if (frame.nOutputLength == 0) {
                std::fprintf(stderr, "ZNCodec: packet of %u bytes exceeds the buffer of %u\n",
                             size, frame.nOutputCapacity);
                av_packet_unref(encoder.packet.get());
                encoder.packetPending = false;
                return false;
            }
            return true;
        }
        std::memcpy(frame.pOutput + frame.nOutputLength, encoder.packet->data, size);
        frame.nOutputLength += size;
        av_packet_unref(encoder.packet.get());
        encoder.packetPending = false;
    }
}

} // namespace

ZNCODEC_EXPORT ZNCodecHandle ZNCodec_CreateEncoder(int codecType, const BITMAPINFOHEADER *input,
                                                   const ST_ENCODER_PARAMS *params, int)
{
    if (!input || !params)
        return nullptr;
    if (codecType != ZNCODEC_H264_HD && codecType != ZNCODEC_H264)
        return nullptr;
    const int width = input->biWidth;
    const int height = input->biHeight < 0 ? -input->biHeight : input->biHeight;
    if (input->biCompression != FOURCC_I420 || width <= 0 || height <= 0 || width % 2 != 0
        || height % 2 != 0 || params->nFrameRate <= 0 || params->nBitRate <= 0) {
        return nullptr;
    }

    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        return nullptr;

    auto encoder = std::make_unique<Encoder>();
    encoder->context.reset(avcodec_alloc_context3(codec));
    encoder->frame.reset(av_frame_alloc());
    encoder->packet.reset(av_packet_alloc());
    if (!encoder->context || !encoder->frame || !encoder->packet)
        return nullptr;

    AVCodecContext *c = encoder->context.get();
    c->width = width;
    c->height = height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->time_base = AVRational{1, params->nFrameRate};
    c->framerate = AVRational{params->nFrameRate, 1};
    c->bit_rate = params->nBitRate;
    c->gop_size = params->nKeyInterval > 0 ? params->nKeyInterval : params->nFrameRate * 10;
    c->max_b_frames = 0;
    // One thread, the caller's: x264's own threads (with zerolatency a slice of each picture
    // per processor) cost more CPU per picture than they save in time, and the recorder encodes
    // on a thread of its own already, at a rate chosen from the processor.
    c->thread_count = 1;
    // The elementary stream carries its parameter sets before every key frame.
    c->flags &= ~AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(c->priv_data, "preset", "veryfast", 0);
    // Every picture comes out of the call that gave it: no look-ahead, no reordering.
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    av_opt_set(c->priv_data, "profile", codecType == ZNCODEC_H264_HD ? "high" : "baseline", 0);

    const int opened = avcodec_open2(c, codec, nullptr);
    if (opened < 0) {
        Warn("open libx264", opened);
        return nullptr;
    }
    encoder->inputSize = std::uint32_t(width) * std::uint32_t(height) * 3 / 2;
    return encoder.release();
}

ZNCODEC_EXPORT int ZNCodec_Encode(ZNCodecHandle handle, ST_ENCODE_FRAME *frame)
{
    if (!handle || !frame || !frame->pOutput)
        return 0;
    auto &encoder = *static_cast<Encoder *>(handle);
    frame->nOutputLength = 0;
    AVCodecContext *c = encoder.context.get();

    if (!frame->pInput) {
        if (!encoder.flushing) {
            encoder.flushing = true;
            const int sent = avcodec_send_frame(c, nullptr);
            if (sent < 0 && sent != AVERROR_EOF) {
                Warn("flush", sent);
                return 0;
            }
        }
        return DrainPackets(encoder, *frame) ? 1 : 0;
    }
    if (encoder.flushing || frame->nInputSize != encoder.inputSize)
        return 0;

    // The caller's picture itself, lent for this call: x264 copies it into a picture of its
    // own before the call returns (it encodes every picture in the call that gives it), so no
    // picture is copied twice.
    AVFrame *picture = encoder.frame.get();
    picture->buf[0] = av_buffer_create(const_cast<std::uint8_t *>(frame->pInput),
                                       frame->nInputSize, LentPictureFree, nullptr,
                                       AV_BUFFER_FLAG_READONLY);
    if (!picture->buf[0])
        return 0;
    av_image_fill_arrays(picture->data, picture->linesize, frame->pInput, c->pix_fmt, c->width,
                         c->height, 1);
    picture->format = c->pix_fmt;
    picture->width = c->width;
    picture->height = c->height;
    picture->pts = encoder.nextPts++;
    const int sent = avcodec_send_frame(c, picture);
    const bool kept = av_buffer_get_ref_count(picture->buf[0]) > 1;
    av_frame_unref(picture);
    if (sent < 0) {
        Warn("encode", sent);
        return 0;
    }
    if (kept) {
        // The caller reuses its picture after the call: an encoder that kept it would read it
        // changed.
        std::fprintf(stderr, "ZNCodec: the encoder kept a lent picture\n");
        return 0;
    }
    return DrainPackets(encoder, *frame) ? 1 : 0;
}

ZNCODEC_EXPORT void ZNCodec_DestroyEncoder(ZNCodecHandle *handle)
{
    if (!handle)
        return;
    delete static_cast<Encoder *>(*handle);
    *handle = nullptr;
}
