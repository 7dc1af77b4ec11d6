/*
 * Turns numbered voice packets into a run of samples for the sink, using the distance from the
 * expected number to choose between decoding, concealing, dropping and starting again.
 */
#include "VoiceStream.h"

VoiceStream::VoiceStream(Sink sink)
    : m_sink(std::move(sink))
{
}

bool VoiceStream::Put(const QByteArray &data)
{
    // Two bytes of number and at least one of packet.
    if (data.size() < 3)
        return false;
    const auto sequence =
        std::uint16_t(std::uint8_t(data[0]) | std::uint16_t(std::uint8_t(data[1])) << 8);
    std::int16_t samples[VoiceDecoder::kFrameSamples];
    if (m_started) {
        // The distance in sequence numbers, with the wrap: behind is late or a repeat.
        const auto ahead = std::int16_t(std::uint16_t(sequence - m_next));
        // The signed 16-bit distance survives the wrap: with 65535 expected, number 1 is 2 ahead.
        // From -50 to -1 the frame is dropped; -51 resets the decoder.
        if (ahead < -kMostLate)
            m_decoder.Reset();
        else if (ahead < 0) {
            ++m_late;
            return false;
        }
        if (ahead > 0 && ahead <= kMostConcealed) {
            for (int i = 0; i < ahead; ++i) {
                if (m_decoder.Conceal(samples)) {
                    ++m_concealed;
                    m_sink(samples, VoiceDecoder::kFrameSamples);
                }
            }
        }
    }
    if (!m_decoder.Decode(data.mid(2), samples))
        return false;
    m_started = true;
    m_next = std::uint16_t(sequence + 1);
    m_sink(samples, VoiceDecoder::kFrameSamples);
    return true;
}
