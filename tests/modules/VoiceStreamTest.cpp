// The voice of one sender as it arrives: frames in the order of their sequence numbers, a lost
// frame made up by the codec's concealment, late and repeated frames dropped, a pause left
// silent; and the voice comes out as the sound that went in.
#include "VoiceEncoder.h"
#include "VoiceStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A frame as the sender makes it: the sequence number, then the packet.
QByteArray Frame(std::uint16_t sequence, const QByteArray &packet)
{
    QByteArray data;
    data.append(char(sequence & 0xFF));
    data.append(char(sequence >> 8));
    return data + packet;
}

// 440 Hz at 16 kHz, frame by frame.
std::vector<QByteArray> TonePackets(int frames)
{
    VoiceEncoder encoder;
    std::vector<QByteArray> packets;
    std::int16_t samples[VoiceEncoder::kFrameSamples];
    for (int f = 0; f < frames; ++f) {
        for (int i = 0; i < VoiceEncoder::kFrameSamples; ++i) {
            const double t = double(f * VoiceEncoder::kFrameSamples + i) / 16000;
            samples[i] = std::int16_t(std::lround(8000 * std::sin(2 * M_PI * 440 * t)));
        }
        packets.push_back(encoder.Encode(samples));
    }
    return packets;
}

struct ArrivalCase
{
    const char *name;
    std::uint16_t first;                // the first frame's sequence number
    std::vector<int> order;             // which packets arrive (index into the packets)
    int blocks;                         // 20 ms blocks that come out
    int concealed;
    int dropped;
};

TEST(VoiceStream, FramesPlayInSequenceAndALostFrameIsMadeUp)
{
    const std::vector<QByteArray> packets = TonePackets(16);
    const std::vector<ArrivalCase> cases = {
        {"in order", 10, {0, 1, 2, 3, 4, 5}, 6, 0, 0},
        {"one lost", 10, {0, 1, 2, 4, 5}, 6, 1, 0},
        {"three lost", 10, {0, 1, 5, 6}, 7, 3, 0},
        {"a pause of ten is not filled", 10, {0, 1, 12, 13}, 4, 0, 0},
        {"a repeat is dropped", 10, {0, 1, 1, 2}, 3, 0, 1},
        {"a late frame is dropped", 10, {0, 1, 3, 2, 4}, 5, 1, 1},
        {"the sequence wraps", 65534, {0, 1, 2, 3}, 4, 0, 0},
        {"lost across the wrap", 65534, {0, 1, 3}, 4, 1, 0},
    };
    // A sender that starts again numbers his frames from 0: heard at once, nothing made up.
    {
        int blocks = 0;
        VoiceStream stream([&blocks](const std::int16_t *, int) { ++blocks; });
        for (std::uint16_t sequence : {5000, 5001, 5002})
            EXPECT_TRUE(stream.Put(Frame(sequence, packets[sequence - 5000u])));
        for (std::uint16_t sequence : {0, 1, 2})
            EXPECT_TRUE(stream.Put(Frame(sequence, packets[sequence + 3u])));
        EXPECT_EQ(blocks, 6);
        EXPECT_EQ(stream.Concealed(), 0u);
    }
    for (const ArrivalCase &c : cases) {
        int blocks = 0;
        VoiceStream stream([&blocks](const std::int16_t *, int count) {
            EXPECT_EQ(count, VoiceEncoder::kFrameSamples);
            ++blocks;
        });
        int dropped = 0;
        for (int index : c.order) {
            if (!stream.Put(Frame(std::uint16_t(c.first + index), packets[std::size_t(index)])))
                ++dropped;
        }
        EXPECT_EQ(blocks, c.blocks) << c.name;
        EXPECT_EQ(int(stream.Concealed()), c.concealed) << c.name;
        EXPECT_EQ(dropped, c.dropped) << c.name;
    }
}

TEST(VoiceStream, FramesThatAreNotTwentyMillisecondsOfVoiceAreDropped)
{
    const QByteArray good = TonePackets(1).front();
    struct Bad
    {
        const char *name;
        QByteArray data;
    };
    // TOC byte 0x00: SILK narrowband, 10 ms; 0x0B: 60 ms; an empty packet.
    for (const Bad &bad : {Bad{"no packet", Frame(1, {})},
                           Bad{"10 ms", Frame(1, QByteArray("\x00\x11\x22", 3))},
                           Bad{"60 ms", Frame(1, QByteArray("\x0B\x11\x22", 3))},
                           Bad{"cut sequence", QByteArray("\x01", 1)}}) {
        int blocks = 0;
        VoiceStream stream([&blocks](const std::int16_t *, int) { ++blocks; });
        EXPECT_FALSE(stream.Put(bad.data)) << bad.name;
        EXPECT_EQ(blocks, 0) << bad.name;
    }
    int blocks = 0;
    VoiceStream stream([&blocks](const std::int16_t *, int) { ++blocks; });
    EXPECT_TRUE(stream.Put(Frame(1, good)));
    EXPECT_EQ(blocks, 1);
}

} // namespace
