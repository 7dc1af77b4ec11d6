/*
 * Passes the frames that arrive for one media id on to the room's sound. PCM goes there directly,
 * while Opus goes through a VoiceStream, whose samples come back through a callback into PutVoice.
 * The constructor registers the listener and keeps its token; the destructor removes it first and
 * then journals the totals.
 */
#include "AudioReceiver.h"

#include "RoomSound.h"
#include "StandInHost.h"
#include "VoiceStream.h"

#include "LoopbackService.h"

AudioReceiver::AudioReceiver(std::uint16_t mediaId)
    : m_mediaId(mediaId)
{
    m_token = LoopbackService::Instance().Media().Listen(
        mediaId, [this](const LoopbackWire::MediaHeader &header, const QByteArray &data) {
            // Other kinds leave before the counter, so they are not part of the journalled frame
            // total.
            if (header.kind != LoopbackWire::MediaPcm && header.kind != LoopbackWire::MediaOpus)
                return;
            // fetch_add gives the count before the addition, so just the first frame sees 0 and is
            // journalled.
            if (m_frames.fetch_add(1) == 0)
                LoopbackService::Instance().Record(
                    QStringLiteral("audio Receiving media=%1").arg(m_mediaId));
            RoomSound &sound = StandInHost::Instance().Sound();
            // A header width of 1600 means 16000 Hz; the height carries the channels.
            if (header.kind == LoopbackWire::MediaPcm) {
                // The header's checked fields: rate / 10 and the channel count.
                sound.Put(m_mediaId, data, int(header.width) * 10, int(header.height));
                return;
            }
            std::lock_guard lock(m_mutex);
            // Created by the first Opus frame; a source that sends only PCM never gets one, and
            // the destructor then reports 0 concealed and 0 late.
            if (!m_voice)
                m_voice = std::make_unique<VoiceStream>(
                    [this, &sound](const std::int16_t *samples, int count) {
                        sound.PutVoice(m_mediaId, samples, count);
                    });
            m_voice->Put(data);
        });
}

AudioReceiver::~AudioReceiver()
{
    // Waits for a frame that is being handed over; none comes after.
    LoopbackService::Instance().Media().Remove(m_token);
    std::uint64_t concealed = 0;
    std::uint64_t late = 0;
    {
        std::lock_guard lock(m_mutex);
        concealed = m_voice ? m_voice->Concealed() : 0;
        late = m_voice ? m_voice->Late() : 0;
    }
    LoopbackService::Instance().Record(
        QStringLiteral("audio Received media=%1 frames=%2 concealed=%3 late=%4")
            .arg(m_mediaId)
            .arg(m_frames.load())
            .arg(concealed)
            .arg(late));
}
