#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <memory>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// H.264 for a channel sent through the loopback server: libavcodec's libx264 encoder at the
// channel's size, rate and bit rate, tuned for low delay (one packet per picture, no B-frames,
// a key picture every two seconds so that a client that joins later soon sees the picture).
class VideoEncoder
{
public:
    // bitRateKbps 0: a bit rate that suits the size and rate.
    VideoEncoder(QSize size, int frameRate, int bitRateKbps = 0);
    ~VideoEncoder();

    VideoEncoder(const VideoEncoder &) = delete;
    VideoEncoder &operator=(const VideoEncoder &) = delete;

    bool IsOpen() const { return m_context != nullptr; }
    QSize Size() const { return m_size; }
    // The bit rate the encoder aims at (bit/s).
    long long BitRate() const { return m_bitRate; }
    // Encodes one picture (any format; scaled when its size differs) and returns the
    // encoded bytes (Annex B), empty when the encoder gave nothing for it.
    QByteArray Encode(const QImage &picture);

private:
    QSize m_size;
    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    SwsContext *m_scale = nullptr;
    long long m_pts = 0;
    long long m_bitRate = 0;
};
