#pragma once

#include "DecodePool.h"

#include <QByteArray>

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

class CameraFeed;
class VideoDecoder;

// Receives one source of another client through the loopback server: its H.264 frames are
// decoded on the process's decoding threads (DecodePool; the connection's reader thread only
// queues them, so that sixteen sources decode side by side) and the latest picture is kept in a
// feed that the source's render stream shows, as it shows an own camera. A picture reaches the
// feed at the end of its decoding thread's burst, together with the other streams' pictures.
// When decoding falls a second behind, what waits is dropped and decoding starts again at the
// next key picture.
class StreamReceiver final : private DecodePool::Job
{
public:
    explicit StreamReceiver(std::uint16_t mediaId);
    ~StreamReceiver();

    StreamReceiver(const StreamReceiver &) = delete;
    StreamReceiver &operator=(const StreamReceiver &) = delete;

    const std::shared_ptr<CameraFeed> &Feed() const { return m_feed; }

private:
    void RunJob() override;

    static constexpr std::size_t kMaxWaiting = 30;

    std::shared_ptr<CameraFeed> m_feed;
    std::unique_ptr<VideoDecoder> m_decoder;
    std::shared_ptr<DecodePool> m_pool;
    std::mutex m_mutex;
    std::deque<QByteArray> m_waiting;
    bool m_skipToKey = false;
    bool m_threadScaler = false;     // the decoder converts with its thread's scaler
    int m_token = 0;
};
