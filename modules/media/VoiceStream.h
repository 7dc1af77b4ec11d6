#pragma once

#include "VoiceDecoder.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

// The voice of one sender as its frames arrive: each frame is decoded in the order of its
// sequence number; a frame that comes late or twice is dropped; up to kMostConcealed missing
// frames before one that arrives are made up by Opus's concealment (a longer gap is a pause of
// the sender, which is not filled). A frame more than kMostLate behind is the sender starting
// again (his numbers begin anew): the stream starts again with it. The samples of each 20 ms
// go to the sink.
class VoiceStream
{
public:
    static constexpr int kMostConcealed = 3;
    static constexpr int kMostLate = 50;     // a second

    using Sink = std::function<void(const std::int16_t *samples, int count)>;

    explicit VoiceStream(Sink sink);

    // One frame's data as it came (u16 sequence number, the packet); false when dropped.
    bool Put(const QByteArray &data);
    std::uint64_t Concealed() const { return m_concealed; }
    // Frames dropped because they came late or twice.
    std::uint64_t Late() const { return m_late; }

private:
    Sink m_sink;
    VoiceDecoder m_decoder;
    bool m_started = false;
    std::uint16_t m_next = 0;
    std::uint64_t m_concealed = 0;
    std::uint64_t m_late = 0;
};
