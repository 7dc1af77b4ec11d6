#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>

class DecodedPicture;
class PictureScaler;
struct AVBufferRef;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;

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

    // Decodes one packet; the picture it completed (in the decoder's own format, converted
    // where it is shown), else null. A holder keeps its picture unchanged for as long as it
    // likes: the decoder writes into the planes again only once nobody holds them.
    std::shared_ptr<const DecodedPicture> Decode(const QByteArray &packet);

    // The pictures decoded from now on are converted by `scaler` (one shared by the streams
    // of a decoding thread); until then by one of the decoder's own.
    void UseScaler(std::shared_ptr<PictureScaler> scaler);

    // True when the Annex B packet holds an IDR slice or a sequence parameter set.
    static bool StartsPicture(const QByteArray &packet);

private:
    static constexpr std::size_t kPacketBuffer = 64 * 1024;

    void Open();

    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    AVBufferRef *m_data = nullptr;      // the packets' bytes, padded
    std::shared_ptr<PictureScaler> m_scaler;
    bool m_waitingForKey = true;
    bool m_opened = false;
};
