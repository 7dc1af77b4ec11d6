// The real sound path: each client's Qt Multimedia devices on a PulseAudio server of its own,
// whose null sinks stand in for the sound card. What is played into A's microphone sink comes
// out of B's speaker sink, and an echo-cancelled source the server offers is listed like any
// other microphone.
#include "ClientProcess.h"
#include "KeptFolder.h"
#include "PulseServer.h"
#include "VoiceSignal.h"

#include "modules/LoopbackServerProcess.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace VoiceSignal;

class VoiceDeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!PulseServer::Installed())
            GTEST_SKIP() << "PulseAudio is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(m_folder.isValid());
        // A: one sink, "mic" (also A's speaker), whose monitor a source passes on as A's
        // microphone (a monitor itself is not offered as a microphone).
        ASSERT_TRUE(m_pulseA.StartTuned(
            m_folder.filePath(QStringLiteral("pulse-a")),
            {QStringLiteral("load-module module-null-sink sink_name=mic rate=16000 channels=1"),
             QStringLiteral("load-module module-remap-source source_name=micin master=mic.monitor "
                            "source_properties=device.description=TestMicrophone")}))
            << m_pulseA.Log().constData();
        // B: its speaker "spk"; a second sink's monitor with the desktop's echo canceller
        // against the speaker, as a desktop with echo cancelling offers it.
        ASSERT_TRUE(m_pulseB.StartTuned(
            m_folder.filePath(QStringLiteral("pulse-b")),
            {QStringLiteral("load-module module-null-sink sink_name=spk rate=16000 channels=1 "
                            "sink_properties=device.description=TestSpeaker"),
             QStringLiteral("load-module module-null-sink sink_name=room rate=16000 channels=1"),
             QStringLiteral("load-module module-echo-cancel source_name=voice_ec "
                            "sink_name=voice_ec_sink source_master=room.monitor sink_master=spk "
                            "aec_method=webrtc"),
             QStringLiteral("set-default-sink spk")}))
            << m_pulseB.Log().constData();
        ASSERT_TRUE(m_server.Start(3000)) << m_server.Log().constData();
        m_a.SetEnvironment(QStringLiteral("PULSE_SERVER"), m_pulseA.Address());
        m_b.SetEnvironment(QStringLiteral("PULSE_SERVER"), m_pulseB.Address());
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
        for (QProcess *tool : {&m_play, &m_record}) {
            tool->kill();
            tool->waitForFinished(5000);
        }
        for (ClientProcess *client : {&m_a, &m_b}) {
            client->KillChecked();
        }
        if (m_server.Running()) {
            EXPECT_TRUE(m_server.Stop());
        }
        m_pulseA.Stop();
        m_pulseB.Stop();
        KeepFolderIfFailed(m_folder);
    }

    QTemporaryDir m_folder;
    PulseServer m_pulseA;
    PulseServer m_pulseB;
    LoopbackServerProcess m_server;
    ClientProcess m_a;
    ClientProcess m_b;
    QProcess m_play;
    QProcess m_record;
};

} // namespace

TEST_F(VoiceDeviceTest, WhatAsMicrophoneHearsBsSpeakerPlays)
{
    // B's microphone would hear B's own speaker: muted, it sends silence.
    ASSERT_EQ(m_b.Ask("mic-mute"), "muted=1");
    // B's audio test lists the echo-cancelled source among the microphones.
    const QByteArray devices = m_b.Ask("audio-devices");
    EXPECT_TRUE(devices.split('\t').value(0).contains("echo cancelled")) << devices.constData();

    // B's speaker sink recorded from its monitor; the chirp played into A's microphone sink.
    const QString recorded = m_folder.filePath(QStringLiteral("b-speaker.raw"));
    m_record.setStandardOutputFile(recorded);
    m_record.start(QStringLiteral("parec"),
                   {QStringLiteral("--server=") + m_pulseB.Address(),
                    QStringLiteral("--device=spk.monitor"), QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=16000"),
                    QStringLiteral("--channels=1")});
    ASSERT_TRUE(m_record.waitForStarted(5000));
    const QString chirp = m_folder.filePath(QStringLiteral("chirp.wav"));
    ASSERT_TRUE(WriteWav(chirp, Chirp(20)));
    m_play.start(QStringLiteral("paplay"), {QStringLiteral("--server=") + m_pulseA.Address(),
                                            QStringLiteral("--device=mic"), chirp});
    ASSERT_TRUE(m_play.waitForStarted(5000));

    // The path carries the chirp as it was played in, as the test input's path does: each 100 ms
    // is compared where it lines up (a device that ran dry, or a burst beyond a jitter buffer,
    // moves what follows), and six seconds together match at 0.9 or more.
    std::vector<std::int16_t> played;
    Heard heard(Chirp(1), 6);
    EXPECT_TRUE(WaitForPlayed([&] { return ReadSamples(recorded, 0); },
                              [&](const std::vector<std::int16_t> &p) { return heard.Check(p); },
                              m_b, played))
        << "B's speaker played " << played.size() << " samples; the best 6 s matched at "
        << heard.Best().correlation << " (" << heard.Best().matched * 100
        << "% of their stretches); A: " << m_a.Ask("journal audio").constData()
        << "; B: " << m_b.Ask("journal audio").constData();
}
