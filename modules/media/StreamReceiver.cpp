#include "StreamReceiver.h"

#include "CameraFeed.h"
#include "VideoDecoder.h"

#include "LoopbackService.h"

StreamReceiver::StreamReceiver(std::uint16_t mediaId)
    : m_feed(std::make_shared<CameraFeed>())
    , m_decoder(std::make_unique<VideoDecoder>())
{
    m_token = LoopbackService::Instance().Media().Listen(
        mediaId, [this](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
            if (header.kind != LoopbackWire::MediaH264)
                return;
            const QImage picture = m_decoder->Decode(data);
            if (!picture.isNull())
                m_feed->Set(picture);
        });
}

StreamReceiver::~StreamReceiver()
{
    // Waits for a frame that is being decoded.
    LoopbackService::Instance().Media().Remove(m_token);
}
