/*
 * Turns the H.264 packets of one source into pictures in a shared feed. The hub's callback queues
 * packets and posts this object to the pool, whose thread empties the queue in RunJob. The queue
 * and the skip flag are shared between the two under m_mutex.
 */
#include "StreamReceiver.h"

#include "CameraFeed.h"
#include "DecodedPicture.h"
#include "VideoDecoder.h"

#include "LoopbackService.h"

StreamReceiver::StreamReceiver(std::uint16_t mediaId)
    : m_feed(std::make_shared<CameraFeed>())
    , m_decoder(std::make_unique<VideoDecoder>())
    , m_pool(DecodePool::Shared())
{
    m_token = LoopbackService::Instance().Media().Listen(
        mediaId, [this](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
            if (header.kind != LoopbackWire::MediaH264)
                return;
            {
                std::lock_guard lock(m_mutex);
                // With 30 packets waiting, the 31st clears them and is queued alone.
                if (m_waiting.size() >= kMaxWaiting) {
                    m_waiting.clear();
                    m_skipToKey = true;
                }
                m_waiting.push_back(data);
            }
            m_pool->Post(this);
        });
}

StreamReceiver::~StreamReceiver()
{
    // Waits for a frame that is being handed over; then for a picture being decoded.
    LoopbackService::Instance().Media().Remove(m_token);
    // Cancelled only after the listener is removed, since a late packet could otherwise post this
    // object again.
    m_pool->Cancel(this);
}

void StreamReceiver::RunJob()
{
    if (!m_threadScaler) {
        m_threadScaler = true;
        m_decoder->UseScaler(m_pool->ScalerOf(this));
    }
    for (;;) {
        QByteArray packet;
        {
            std::lock_guard lock(m_mutex);
            if (m_waiting.empty())
                return;
            packet = std::move(m_waiting.front());
            m_waiting.pop_front();
            // Later packets can depend on the dropped ones, so they are discarded until one starts
            // a picture by itself.
            if (m_skipToKey) {
                if (!VideoDecoder::StartsPicture(packet))
                    continue;
                m_skipToKey = false;
            }
        }
        // Shown at the end of the thread's burst, with the pictures of its other streams.
        if (std::shared_ptr<const DecodedPicture> picture = m_decoder->Decode(packet)) {
            // Captures the feed and the picture rather than this, so the closure needs no receiver
            // members.
            m_pool->AfterBurst(this, [feed = m_feed, picture = std::move(picture)] {
                feed->Set(CameraFeed::Picture(picture));
            });
        }
    }
}
