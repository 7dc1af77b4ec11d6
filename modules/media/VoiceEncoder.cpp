/*
 * Wraps one Opus encoder that turns fixed frames of speech into packets. Its state carries over
 * between calls, so frames must be given in order; without an encoder Encode returns empty data.
 */
#include "VoiceEncoder.h"

#include "foundation/Log.h"

#include <opus/opus.h>

void VoiceEncoder::Free::operator()(OpusEncoder *encoder) const
{
    opus_encoder_destroy(encoder);
}

VoiceEncoder::VoiceEncoder()
{
    int error = OPUS_OK;
    m_encoder.reset(opus_encoder_create(kSampleRate, 1, OPUS_APPLICATION_VOIP, &error));
    if (error != OPUS_OK) {
        QV_LOG_WARN("audio: no voice encoder: %s", opus_strerror(error));
        m_encoder.reset();
        return;
    }
    // At 24000 bit/s a 20 ms frame takes about 60 bytes on average.
    opus_encoder_ctl(m_encoder.get(), OPUS_SET_BITRATE(kBitrate));
}

VoiceEncoder::~VoiceEncoder() = default;

QByteArray VoiceEncoder::Encode(const std::int16_t *samples)
{
    if (!m_encoder)
        return {};
    // The longest packet Opus makes.
    unsigned char packet[1275];
    const opus_int32 length =
        opus_encode(m_encoder.get(), samples, kFrameSamples, packet, opus_int32(sizeof packet));
    // Negative results are Opus error codes, others the packet's length in bytes.
    if (length < 0) {
        QV_LOG_WARN("audio: a voice frame was not encoded: %s", opus_strerror(length));
        return {};
    }
    return QByteArray(reinterpret_cast<const char *>(packet), length);
}
