#pragma once

#include <QByteArray>
#include <QImage>

#include <array>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Decodes the H.264 of a source that arrives through the loopback server (libavcodec).
// Damaged data costs the pictures up to the next key picture, never the decoder. A receiver
// that starts in the middle of a stream (a client that joins late, a window opened later)
// passes over the packets before the first key picture without handing them to the decoder,
// which would only log errors about parameter sets it has not seen.
class VideoDecoder
{
public:
    VideoDecoder();
    ~VideoDecoder();

    VideoDecoder(const VideoDecoder &) = delete;
    VideoDecoder &operator=(const VideoDecoder &) = delete;

    // Decodes one packet; the picture it completed (RGB32), else a null image. The pictures
    // come from a few buffers that are written again once nobody else holds them: a holder
    // keeps its copy unchanged for as long as it likes.
    QImage Decode(const QByteArray &packet);

    // True when the Annex B packet holds an IDR slice or a sequence parameter set.
    static bool StartsPicture(const QByteArray &packet);

private:
    // A buffer of that size that only the decoder holds; a new one when all are held.
    QImage &FreeBuffer(int width, int height);

    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scale = nullptr;
    bool m_waitingForKey = true;
    // The feed's latest picture, pictures on their way to a window and the window's own.
    std::array<QImage, 6> m_buffers;
};
