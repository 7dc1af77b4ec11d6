#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <utility>

// The FFmpeg functions the program calls (the media library's coders and players, the
// recorder's sound), by library.
#define QV_FFMPEG_AVUTIL(F)                                                                       \
    F(av_buffer_alloc) F(av_buffer_is_writable) F(av_buffer_ref) F(av_buffer_unref)             \
    F(av_channel_layout_copy) F(av_channel_layout_default) F(av_dict_free) F(av_dict_set)       \
    F(av_frame_alloc) F(av_frame_free) F(av_frame_get_buffer) F(av_frame_make_writable)         \
    F(av_frame_ref) F(av_frame_unref) F(av_opt_set) F(av_strerror)
#define QV_FFMPEG_AVCODEC(F)                                                                      \
    F(av_packet_alloc) F(av_packet_free) F(av_packet_rescale_ts) F(av_packet_unref)             \
    F(avcodec_alloc_context3) F(avcodec_find_decoder) F(avcodec_find_encoder)                   \
    F(avcodec_find_encoder_by_name) F(avcodec_flush_buffers) F(avcodec_free_context)            \
    F(avcodec_open2) F(avcodec_parameters_from_context) F(avcodec_parameters_to_context)        \
    F(avcodec_receive_frame) F(avcodec_receive_packet) F(avcodec_send_frame)                    \
    F(avcodec_send_packet)
#define QV_FFMPEG_AVFORMAT(F)                                                                     \
    F(av_find_best_stream) F(av_read_frame) F(av_seek_frame) F(av_write_frame)                  \
    F(av_write_trailer) F(avformat_alloc_output_context2) F(avformat_close_input)               \
    F(avformat_find_stream_info) F(avformat_free_context) F(avformat_new_stream)                \
    F(avformat_open_input) F(avformat_write_header) F(avio_closep) F(avio_open)
#define QV_FFMPEG_SWSCALE(F) F(sws_freeContext) F(sws_getCachedContext) F(sws_getContext) F(sws_scale)
#define QV_FFMPEG_SWRESAMPLE(F)                                                                   \
    F(swr_alloc_set_opts2) F(swr_convert) F(swr_free) F(swr_get_out_samples) F(swr_init)

// FFmpeg's libraries, loaded when a picture, a file or a recording's sound is first coded rather
// than with the program: they and the libraries they need are about a hundred, which the first
// windows would otherwise wait for. Safe from any thread; the first use waits until they are loaded.
class FfmpegLibrary
{
public:
#define QV_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
    QV_FFMPEG_AVUTIL(QV_FFMPEG_POINTER)
    QV_FFMPEG_AVCODEC(QV_FFMPEG_POINTER)
    QV_FFMPEG_AVFORMAT(QV_FFMPEG_POINTER)
    QV_FFMPEG_SWSCALE(QV_FFMPEG_POINTER)
    QV_FFMPEG_SWRESAMPLE(QV_FFMPEG_POINTER)
#undef QV_FFMPEG_POINTER

    // The functions; loads the libraries on the first call. Null when they cannot be loaded
    // (logged once): nothing is coded then.
    static const FfmpegLibrary *Get();
    // Starts loading them on a thread of its own, so that the first picture finds them ready.
    static void LoadInBackground();
};

// The calls of the program's code: the same names, through the loaded libraries. Only made once
// Get() gave the functions (a coder that could not open makes none).
namespace ff {
#define QV_FFMPEG_FORWARD(name)                                                                   \
    template<typename... Args>                                                                    \
    inline auto name(Args &&...args)                                                              \
    {                                                                                             \
        return FfmpegLibrary::Get()->name(std::forward<Args>(args)...);                           \
    }
QV_FFMPEG_AVUTIL(QV_FFMPEG_FORWARD)
QV_FFMPEG_AVCODEC(QV_FFMPEG_FORWARD)
QV_FFMPEG_AVFORMAT(QV_FFMPEG_FORWARD)
QV_FFMPEG_SWSCALE(QV_FFMPEG_FORWARD)
QV_FFMPEG_SWRESAMPLE(QV_FFMPEG_FORWARD)
#undef QV_FFMPEG_FORWARD
} // namespace ff
