#pragma once

#include <cstdint>
#include <memory>

class CameraFeed;
class VideoDecoder;

// Receives one source of another client through the loopback server: its H.264 frames are
// decoded on arrival and the latest picture is kept in a feed that the source's render stream
// shows, as it shows an own camera.
class StreamReceiver
{
public:
    explicit StreamReceiver(std::uint16_t mediaId);
    ~StreamReceiver();

    StreamReceiver(const StreamReceiver &) = delete;
    StreamReceiver &operator=(const StreamReceiver &) = delete;

    const std::shared_ptr<CameraFeed> &Feed() const { return m_feed; }

private:
    std::shared_ptr<CameraFeed> m_feed;
    std::unique_ptr<VideoDecoder> m_decoder;
    int m_token = 0;
};
