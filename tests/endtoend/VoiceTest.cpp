// What one client says is heard at the other: A's microphone reads a chirp from a WAV file (the
// test input), B's speaker writes what it plays to a WAV file (the test output), both clients as
// their own processes on the loopback server.
#include "ClientProcess.h"

#include "modules/LoopbackServerProcess.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kRate = 16000;
// The microphone's loop: a two-second chirp from 200 Hz to 4 kHz, then a second of silence.
constexpr int kChirpSamples = 2 * kRate;
constexpr int kPeriod = 3 * kRate;

std::vector<std::int16_t> Chirp()
{
    std::vector<std::int16_t> samples(kPeriod, 0);
    const double from = 200;
    const double to = 4000;
    const double seconds = double(kChirpSamples) / kRate;
    for (int i = 0; i < kChirpSamples; ++i) {
        const double t = double(i) / kRate;
        const double phase = 2 * M_PI * (from * t + (to - from) * t * t / (2 * seconds));
        samples[std::size_t(i)] = std::int16_t(std::lround(12000 * std::sin(phase)));
    }
    return samples;
}

void PutU32(QByteArray &out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

bool WriteWav(const QString &path, const std::vector<std::int16_t> &samples)
{
    const auto bytes = std::uint32_t(samples.size() * 2);
    QByteArray file("RIFF");
    PutU32(file, 36 + bytes);
    file.append("WAVEfmt ");
    PutU32(file, 16);
    file.append(QByteArray("\x01\x00\x01\x00", 4));     // PCM, mono
    PutU32(file, kRate);
    PutU32(file, kRate * 2);
    file.append(QByteArray("\x02\x00\x10\x00", 4));     // 2 bytes a sample, 16 bits
    file.append("data");
    PutU32(file, bytes);
    file.append(reinterpret_cast<const char *>(samples.data()), qsizetype(bytes));
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

// The samples of the growing test output (the 44-byte header the output writes, then data).
std::vector<std::int16_t> ReadOutput(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 44 || !bytes.startsWith("RIFF"))
        return {};
    std::vector<std::int16_t> samples(std::size_t(bytes.size() - 44) / 2);
    std::memcpy(samples.data(), bytes.constData() + 44, samples.size() * 2);
    return samples;
}

int Peak(const std::vector<std::int16_t> &samples, std::size_t from, std::size_t to)
{
    int peak = 0;
    for (std::size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

// Zero crossings in each 10 ms of a signal: they follow the chirp's rising pitch, so the
// series of the output lines up with the input's at one shift only.
std::vector<int> Crossings(const std::vector<std::int16_t> &samples, std::size_t from,
                           std::size_t count)
{
    constexpr int kStep = kRate / 100;
    std::vector<int> out;
    for (std::size_t at = from; at + kStep <= from + count; at += kStep) {
        int n = 0;
        for (std::size_t i = at + 1; i < at + kStep; ++i)
            n += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
        // Near silence counts as none: the codec's faint noise crosses zero too.
        out.push_back(Peak(samples, at, at + kStep) < 500 ? 0 : n);
    }
    return out;
}

struct Match
{
    int shift = 0;          // output sample k matches input sample (k + shift) mod kPeriod
    double correlation = 0;
};

// The normalised cross-correlation of `output` (from `from`, `count` samples) against the
// looped input at the shift where they match best.
Match BestMatch(const std::vector<std::int16_t> &input, const std::vector<std::int16_t> &output,
                std::size_t from, std::size_t count)
{
    // Coarse, in steps of 10 ms: the shift whose pitch track matches.
    std::vector<std::int16_t> looped(input);
    looped.insert(looped.end(), input.begin(), input.end());
    const std::vector<int> out = Crossings(output, from, count);
    const std::vector<int> in = Crossings(looped, 0, looped.size());
    const int blocks = kPeriod / (kRate / 100);
    const int fromBlock = int(from % kPeriod) / (kRate / 100);
    long bestDistance = -1;
    int coarse = 0;
    for (int b = 0; b < blocks; ++b) {
        long distance = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const int j = (fromBlock + b + int(i)) % blocks;
            distance += long(std::abs(out[i] - in[std::size_t(j)]));
        }
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            coarse = b * (kRate / 100);
        }
    }
    // Fine: every sample within 20 ms of it.
    Match best;
    for (int d = -kRate / 50; d <= kRate / 50; ++d) {
        const int shift = ((coarse + d) % kPeriod + kPeriod) % kPeriod;
        double xy = 0;
        double xx = 0;
        double yy = 0;
        for (std::size_t k = from; k < from + count; ++k) {
            const double x = input[(k + std::size_t(shift)) % kPeriod];
            const double y = output[k];
            xy += x * y;
            xx += x * x;
            yy += y * y;
        }
        const double c = xx > 0 && yy > 0 ? xy / std::sqrt(xx * yy) : 0;
        if (c > best.correlation)
            best = {shift, c};
    }
    return best;
}

// The steady clock (ms) a client's journal noted for its test input or output.
long long StartOf(ClientProcess &client, const QByteArray &what)
{
    QByteArray line;
    client.WaitFor("journal audio " + what + " start=",
                   [](const QByteArray &j) { return j.startsWith("1 "); }, 20000, &line);
    const qsizetype at = line.indexOf("start=");
    return at < 0 ? -1 : line.mid(at + 6).toLongLong();
}

class VoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_input = Chirp();
        ASSERT_TRUE(WriteWav(m_folder.filePath(QStringLiteral("chirp.wav")), m_input));
        m_output = m_folder.filePath(QStringLiteral("b-speaker.wav"));
        ASSERT_TRUE(m_server.Start(3000)) << m_server.Log().constData();
        m_a.SetEnvironment(QStringLiteral("QV_AUDIO_TEST_INPUT"),
                           m_folder.filePath(QStringLiteral("chirp.wav")));
        m_b.SetEnvironment(QStringLiteral("QV_AUDIO_TEST_OUTPUT"), m_output);
        ASSERT_TRUE(m_a.Start(m_folder.filePath(QStringLiteral("a")), m_server.Port(),
                              QStringLiteral("ip=127.0.0.1&name=user&pwd=user123&confid=10001"
                                             "&type=0")));
        ASSERT_TRUE(m_b.Start(m_folder.filePath(QStringLiteral("b")), m_server.Port(),
                              QStringLiteral("ip=127.0.0.1&name=chair&pwd=chair123&confid=10001"
                                             "&type=2")));
        for (ClientProcess *client : {&m_a, &m_b}) {
            QByteArray state;
            ASSERT_TRUE(client->WaitFor(
                "state", [](const QByteArray &s) { return s.contains("ready=1"); }, 30000, &state))
                << state.constData() << client->ErrorOutput().constData();
        }
    }

    void TearDown() override
    {
        for (ClientProcess *client : {&m_a, &m_b}) {
            const QByteArray log = client->ErrorOutput();
            EXPECT_FALSE(log.contains("AddressSanitizer")) << log.constData();
            EXPECT_FALSE(log.contains("runtime error")) << log.constData();
            client->Kill();
        }
        EXPECT_TRUE(m_server.Stop());
    }

    // Waits until B's speaker has played A's sound for a period and then `seconds` more; the
    // samples played and where those seconds start.
    bool WaitForSound(int seconds, std::vector<std::int16_t> &played, std::size_t &from)
    {
        return WaitForOutput([&](const std::vector<std::int16_t> &samples) {
            std::size_t first = 0;
            while (first < samples.size() && std::abs(int(samples[first])) < 2000)
                ++first;
            from = first + kPeriod;
            return first < samples.size() && samples.size() >= from + std::size_t(seconds) * kRate;
        }, played);
    }

    // Waits until the last `seconds` B's speaker played are silence.
    bool WaitForSilence(int seconds, std::vector<std::int16_t> &played)
    {
        return WaitForOutput([&](const std::vector<std::int16_t> &samples) {
            const std::size_t span = std::size_t(seconds) * kRate;
            return samples.size() >= span
                   && Peak(samples, samples.size() - span, samples.size()) < 50;
        }, played);
    }

    bool WaitForOutput(const std::function<bool(const std::vector<std::int16_t> &)> &done,
                       std::vector<std::int16_t> &played)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
        while (std::chrono::steady_clock::now() < deadline && m_b.Running()) {
            played = ReadOutput(m_output);
            if (done(played))
                return true;
            m_b.Ask("state");   // a round trip to B between the looks
        }
        return false;
    }

    QTemporaryDir m_folder;
    LoopbackServerProcess m_server;
    ClientProcess m_a;
    ClientProcess m_b;
    std::vector<std::int16_t> m_input;
    QString m_output;
};

} // namespace

// The chirp A's microphone gives comes out of B's speaker as it went in (normalised
// cross-correlation at least 0.9) and at most 150 ms later than it was spoken; A's meter moves
// with it and falls to 0 in its pauses. With A's microphone muted, B hears silence and A's meter
// stays at 0.
TEST_F(VoiceTest, AsMicrophoneIsHeardAtBsSpeakerAndItsMuteSilencesIt)
{
    std::vector<std::int16_t> played;
    std::size_t from = 0;
    ASSERT_TRUE(WaitForSound(6, played, from)) << "B played " << played.size() << " samples";
    const long long inputStart = StartOf(m_a, "TestInput");
    const long long outputStart = StartOf(m_b, "TestOutput");
    ASSERT_GE(inputStart, 0);
    ASSERT_GE(outputStart, 0);

    const std::size_t span = 6 * kRate;
    const Match match = BestMatch(m_input, played, from, span);
    EXPECT_GE(match.correlation, 0.9);
    // Output sample k was played at outputStart + k / rate and is the input's sample
    // k + shift of some loop, spoken at inputStart + (k + shift - n * period) / rate.
    const double offsetMs = double(outputStart - inputStart) - 1000.0 * match.shift / kRate;
    const double periodMs = 1000.0 * kPeriod / kRate;
    const double delayMs = std::fmod(std::fmod(offsetMs, periodMs) + periodMs, periodMs);
    EXPECT_LE(delayMs, 150.0) << "correlation " << match.correlation;

    // A's meter: up with the chirp, 0 in the second of silence, up again.
    const auto level = [](const QByteArray &answer) {
        return answer.startsWith("level=") ? answer.mid(6).split(' ').value(0).toInt() : -1;
    };
    for (bool loud : {true, false, true}) {
        QByteArray last;
        EXPECT_TRUE(m_a.WaitFor(
            "mic-level",
            [&](const QByteArray &a) { return loud ? level(a) > 10 : level(a) == 0; }, 10000,
            &last))
            << (loud ? "loud: " : "silent: ") << last.constData();
    }

    // Muted at A's status bar: B's speaker plays silence, A's meter stays at 0.
    ASSERT_EQ(m_a.Ask("mic-mute"), "muted=1");
    EXPECT_TRUE(WaitForSilence(4, played));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(level(m_a.Ask("mic-level")), 0);
}
