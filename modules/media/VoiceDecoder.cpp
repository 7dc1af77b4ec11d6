/*
 * Wraps one Opus decoder whose state carries over from frame to frame, so Decode and Conceal must
 * be called in playing order. Without a decoder both return false.
 */
#include "VoiceDecoder.h"

#include "foundation/Log.h"

#include <opus/opus.h>

void VoiceDecoder::Free::operator()(OpusDecoder *decoder) const
{
    opus_decoder_destroy(decoder);
}

VoiceDecoder::VoiceDecoder()
{
    int error = OPUS_OK;
    m_decoder.reset(opus_decoder_create(kSampleRate, 1, &error));
    if (error != OPUS_OK) {
        QV_LOG_WARN("audio: no voice decoder: %s", opus_strerror(error));
        m_decoder.reset();
    }
}

VoiceDecoder::~VoiceDecoder() = default;

bool VoiceDecoder::Decode(const QByteArray &packet, std::int16_t *samples)
{
    if (!m_decoder || packet.isEmpty())
        return false;
    const auto *data = reinterpret_cast<const unsigned char *>(packet.constData());
    const auto length = opus_int32(packet.size());
    // The frame's length as the packet says it, before decoding into a buffer of one frame.
    if (opus_packet_get_nb_samples(data, length, kSampleRate) != kFrameSamples)
        return false;
    // The buffer must have room for kFrameSamples (16000 / 50 = 320) values; the last argument, 0,
    // asks for no forward error correction.
    return opus_decode(m_decoder.get(), data, length, samples, kFrameSamples, 0)
           == kFrameSamples;
}

bool VoiceDecoder::Conceal(std::int16_t *samples)
{
    if (!m_decoder)
        return false;
    // Null data tells Opus that a packet was lost; the frame size then says how much sound to make
    // up, here 20 ms.
    return opus_decode(m_decoder.get(), nullptr, 0, samples, kFrameSamples, 0) == kFrameSamples;
}

void VoiceDecoder::Reset()
{
    if (m_decoder)
        opus_decoder_ctl(m_decoder.get(), OPUS_RESET_STATE);
}
