// voicebench: the CPU the voice path spends per stream-second for 16 senders. Ours: each
// sender's microphone blocks through the stand-in's encoder into numbered frames, and each
// frame through that sender's own voice stream (sequence check, decoding) into one mix.
// Reference: libopus alone, one encoder and one decoder per sender at the same settings
// (16 kHz mono, 20 ms, 24 kbit/s, VoIP), the same signal. Rounds alternate; prints RESULT lines
// (see tools/benchmarks.list).
#include "../common/BenchFigures.h"

#include "VoiceEncoder.h"
#include "VoiceStream.h"

#include <opus/opus.h>

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSenders = 16;
constexpr int kSeconds = 10;
constexpr int kFrame = VoiceEncoder::kFrameSamples;
constexpr int kFrames = kSeconds * 50;

double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// A voice-like signal per sender: a hum at a pitch of its own with its overtone, rising and
// falling like syllables, and a little noise.
std::vector<std::int16_t> Voice(int sender)
{
    std::vector<std::int16_t> samples(std::size_t(kFrames) * kFrame);
    const double pitch = 110.0 + 15.0 * sender;
    std::uint32_t noise = 12345u + std::uint32_t(sender);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = double(i) / VoiceEncoder::kSampleRate;
        const double syllables = 0.55 + 0.45 * std::sin(2 * M_PI * 3.5 * t);
        noise = noise * 1664525u + 1013904223u;
        const double hiss = (double(noise >> 16) / 65536.0 - 0.5) * 400;
        samples[i] = std::int16_t(std::lround(
            6000 * syllables
                * (std::sin(2 * M_PI * pitch * t) + 0.5 * std::sin(2 * M_PI * 2 * pitch * t))
            + hiss));
    }
    return samples;
}

// Ours: per sender the encoder, the numbered frame, the sender's voice stream into the mix.
double OursRound(const std::vector<std::vector<std::int16_t>> &voices, std::int64_t &check)
{
    std::vector<std::unique_ptr<VoiceEncoder>> encoders;
    std::vector<std::int32_t> mix(kFrame);
    std::vector<std::unique_ptr<VoiceStream>> streams;
    for (int s = 0; s < kSenders; ++s) {
        encoders.push_back(std::make_unique<VoiceEncoder>());
        streams.push_back(std::make_unique<VoiceStream>([&mix](const std::int16_t *samples,
                                                               int count) {
            for (int i = 0; i < count; ++i)
                mix[std::size_t(i)] += samples[i];
        }));
    }
    const double start = ThreadCpuSeconds();
    for (int f = 0; f < kFrames; ++f) {
        std::fill(mix.begin(), mix.end(), 0);
        for (int s = 0; s < kSenders; ++s) {
            const QByteArray packet =
                encoders[std::size_t(s)]->Encode(&voices[std::size_t(s)][std::size_t(f) * kFrame]);
            QByteArray data;
            data.reserve(packet.size() + 2);
            data.append(char(f & 0xFF));
            data.append(char((f >> 8) & 0xFF));
            data.append(packet);
            streams[std::size_t(s)]->Put(data);
        }
        check += mix[0];
    }
    return ThreadCpuSeconds() - start;
}

// libopus alone: encode and decode each frame of each sender.
double ReferenceRound(const std::vector<std::vector<std::int16_t>> &voices, std::int64_t &check)
{
    std::vector<OpusEncoder *> encoders;
    std::vector<OpusDecoder *> decoders;
    for (int s = 0; s < kSenders; ++s) {
        int error = 0;
        encoders.push_back(opus_encoder_create(VoiceEncoder::kSampleRate, 1,
                                               OPUS_APPLICATION_VOIP, &error));
        opus_encoder_ctl(encoders.back(), OPUS_SET_BITRATE(VoiceEncoder::kBitrate));
        decoders.push_back(opus_decoder_create(VoiceEncoder::kSampleRate, 1, &error));
    }
    unsigned char packet[1275];
    std::int16_t decoded[kFrame];
    const double start = ThreadCpuSeconds();
    for (int f = 0; f < kFrames; ++f) {
        for (int s = 0; s < kSenders; ++s) {
            const int length =
                opus_encode(encoders[std::size_t(s)],
                            &voices[std::size_t(s)][std::size_t(f) * kFrame], kFrame, packet,
                            int(sizeof packet));
            if (length > 0
                && opus_decode(decoders[std::size_t(s)], packet, length, decoded, kFrame, 0) > 0)
                check += decoded[0];
        }
    }
    const double spent = ThreadCpuSeconds() - start;
    for (int s = 0; s < kSenders; ++s) {
        opus_encoder_destroy(encoders[std::size_t(s)]);
        opus_decoder_destroy(decoders[std::size_t(s)]);
    }
    return spent;
}

} // namespace

int main(int argc, char **argv)
{
    int rounds = 7;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--rounds")
            rounds = std::max(1, std::atoi(argv[i + 1]));
    }
    std::vector<std::vector<std::int16_t>> voices;
    for (int s = 0; s < kSenders; ++s)
        voices.push_back(Voice(s));
    std::vector<double> ours;
    std::vector<double> reference;
    std::int64_t check = 0;
    constexpr double kStreamSeconds = double(kSenders) * kSeconds;
    for (int r = 0; r < rounds; ++r) {
        ours.push_back(OursRound(voices, check) * 1000 / kStreamSeconds);
        reference.push_back(ReferenceRound(voices, check) * 1000 / kStreamSeconds);
        std::fprintf(stderr, "round %d: ours %.3f ms, libopus %.3f ms per stream-second\n", r,
                     ours.back(), reference.back());
    }
    std::fprintf(stderr, "(%lld)\n", static_cast<long long>(check));
    const Bench::Spread spread = Bench::Summarise(reference);
    Bench::PrintResult("16 senders' voices, Opus encoded and decoded, CPU per stream-second "
                       "against libopus alone",
                       "ms", Bench::Summarise(ours), &spread, "<= 1.1");
    return 0;
}
