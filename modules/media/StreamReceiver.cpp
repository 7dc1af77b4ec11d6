#include "StreamReceiver.h"

#include "CameraFeed.h"
#include "DecodedPicture.h"
#include "VideoDecoder.h"

#include "LoopbackService.h"

StreamReceiver::StreamReceiver(std::uint16_t mediaId)
    : m_feed(std::make_shared<CameraFeed>())
    , m_decoder(std::make_unique<VideoDecoder>())
{
    m_thread = std::thread([this] { Run(); });
    m_token = LoopbackService::Instance().Media().Listen(
        mediaId, [this](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
            if (header.kind != LoopbackWire::MediaH264)
                return;
            {
                std::lock_guard lock(m_mutex);
                if (m_waiting.size() >= kMaxWaiting) {
                    m_waiting.clear();
                    m_skipToKey = true;
                }
                m_waiting.push_back(data);
            }
            m_wake.notify_one();
        });
}

StreamReceiver::~StreamReceiver()
{
    // Waits for a frame that is being handed over; then the thread ends after its picture.
    LoopbackService::Instance().Media().Remove(m_token);
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_one();
    m_thread.join();
}

void StreamReceiver::Run()
{
    for (;;) {
        QByteArray packet;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_waiting.empty(); });
            if (m_stop)
                return;
            packet = std::move(m_waiting.front());
            m_waiting.pop_front();
            if (m_skipToKey) {
                if (!VideoDecoder::StartsPicture(packet))
                    continue;
                m_skipToKey = false;
            }
        }
        if (std::shared_ptr<const DecodedPicture> picture = m_decoder->Decode(packet))
            m_feed->Set(CameraFeed::Picture(std::move(picture)));
    }
}
