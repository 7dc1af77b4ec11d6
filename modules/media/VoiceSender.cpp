/*
 * Encodes each microphone block, puts a sequence number before the packet and sends it to the
 * media hub.
 */
#include "VoiceSender.h"

#include "LoopbackService.h"

VoiceSender::VoiceSender(std::uint16_t mediaId)
    : m_mediaId(mediaId)
{
}

void VoiceSender::Send(const std::int16_t *samples, int count)
{
    if (count != VoiceEncoder::kFrameSamples)
        return;
    const QByteArray packet = m_encoder.Encode(samples);
    if (packet.isEmpty())
        return;
    // Counted only after a successful encode, so a failed frame leaves no gap in the numbers.
    const std::uint32_t frame = m_frames++;
    const auto sequence = std::uint16_t(frame);
    QByteArray data;
    data.reserve(packet.size() + 2);
    // Low byte first, as VoiceStream::Put reads it.
    data.append(char(sequence & 0xFF));
    data.append(char(sequence >> 8));
    data.append(packet);
    LoopbackWire::MediaHeader header;
    header.mediaId = m_mediaId;
    header.kind = LoopbackWire::MediaOpus;
    header.width = std::uint16_t(VoiceEncoder::kSampleRate / 10);
    header.height = 1;
    // Frame 3 is stamped 60 ms.
    header.timestampMs = frame * 20;
    LoopbackService::Instance().Media().Send(header, data);
}
