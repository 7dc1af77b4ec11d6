// What one client says is heard at the other: A's microphone reads a chirp from a WAV file (the
// test input), B's speaker writes what it plays to a WAV file (the test output), both clients as
// their own processes on the loopback server.
#include "ClientProcess.h"
#include "KeptFolder.h"
#include "VoiceSignal.h"

#include "modules/LoopbackServerProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using namespace VoiceSignal;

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
        m_input = Chirp(1);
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
            ASSERT_TRUE(client->WaitReady());
        }
    }

    void TearDown() override
    {
        for (ClientProcess *client : {&m_a, &m_b}) {
            client->KillChecked();
        }
        EXPECT_TRUE(m_server.Stop());
        KeepFolderIfFailed(m_folder);
    }

    bool WaitForOutput(const std::function<bool(const std::vector<std::int16_t> &)> &done,
                       std::vector<std::int16_t> &played)
    {
        return WaitForPlayed([this] { return ReadSamples(m_output, 44); }, done, m_b, played);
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
    // Compared where each stretch lines up (a loaded machine may hold a block up now and then);
    // the delay is where most of it lines up.
    std::vector<std::int16_t> played;
    Heard heard(m_input, 6);
    ASSERT_TRUE(WaitForOutput([&](const std::vector<std::int16_t> &p) { return heard.Check(p); },
                              played))
        << "B played " << played.size() << " samples; the best 6 s matched at "
        << heard.Best().correlation;
    const long long inputStart = StartOf(m_a, "TestInput");
    const long long outputStart = StartOf(m_b, "TestOutput");
    ASSERT_GE(inputStart, 0);
    ASSERT_GE(outputStart, 0);

    const std::size_t from = heard.From();
    const std::size_t span = 6 * kRate;
    const Match match = BestMatch(m_input, played, from, span);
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
    EXPECT_TRUE(
        WaitForOutput([](const std::vector<std::int16_t> &p) { return SilentFor(p, 4); }, played));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(level(m_a.Ask("mic-level")), 0);
}
