// Voice in a meeting on the sound set-up a desktop has: each client on a PulseAudio of its own
// started with its defaults, its speaker a null sink and its microphone a sine generator of
// its own pitch (which hands its sound over two seconds at a time). One client claims the
// chair, gives another the floor from the participant list, and each hears the others who
// speak, whole: their tone in nearly every 20 ms of what his speaker plays.
#include "MeetingTest.h"

#include "endtoend/PulseServer.h"
#include "endtoend/VoiceSignal.h"

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using VoiceSignal::kRate;

const QString kTree = QStringLiteral("RoomWindow/ParticipantTree");

constexpr int kBlock = kRate / 50;             // 20 ms
constexpr int kSpanBlocks = 10 * 50;           // 10 s
// A tone is present in a block where its level is at least half its usual level there, and
// above what leaks over from another tone or the codec's noise.
constexpr double kLeastLevel = 1000;
constexpr double kWanted = 0.95;

// The amplitude of the `hz` tone in `count` samples (Goertzel, Hann window).
double ToneLevel(const std::int16_t *samples, int count, int hz)
{
    const double coefficient = 2 * std::cos(2 * M_PI * hz / kRate);
    double s1 = 0;
    double s2 = 0;
    double weights = 0;
    for (int i = 0; i < count; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * i / (count - 1));
        const double s0 = samples[i] * w + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
        weights += w;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(std::max(power, 0.0)) / weights;
}

// The share of the 20 ms blocks of the last 10 s of `played` that hold the tone.
double Presence(const std::vector<std::int16_t> &played, int hz)
{
    if (played.size() < std::size_t(kSpanBlocks * kBlock))
        return 0;
    const std::size_t from = played.size() - std::size_t(kSpanBlocks * kBlock);
    std::vector<double> levels;
    for (int b = 0; b < kSpanBlocks; ++b)
        levels.push_back(ToneLevel(played.data() + from + std::size_t(b) * kBlock, kBlock, hz));
    std::vector<double> sorted = levels;
    std::nth_element(sorted.begin(), sorted.begin() + kSpanBlocks / 2, sorted.end());
    const double least = std::max(kLeastLevel, sorted[kSpanBlocks / 2] / 2);
    const auto present = std::count_if(levels.begin(), levels.end(),
                                       [&](double level) { return level >= least; });
    return double(present) / kSpanBlocks;
}

// One participant's desktop sound: his PulseAudio, and what its speaker plays recorded from the
// null sink's monitor.
struct DesktopSound
{
    int hz = 0;
    PulseServer pulse;
    QProcess recorder;
    QString played;
};

class MeetingVoiceTest : public MeetingTest
{
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        if (!PulseServer::Installed())
            GTEST_SKIP() << "PulseAudio is not installed (scripts/install-deps.sh installs it)";
    }

    void TearDown() override
    {
        for (auto &[name, sound] : m_sounds) {
            sound->recorder.kill();
            sound->recorder.waitForFinished(5000);
        }
        MeetingTest::TearDown();
        m_sounds.clear();
    }

    // The account's client on a desktop whose PulseAudio has a null sink and a sine source of
    // `hz`, logged in and in the conference; what its speaker plays is recorded.
    UserClient &EnterWithSound(const QString &account, const QString &password, int hz)
    {
        auto sound = std::make_unique<DesktopSound>();
        sound->hz = hz;
        const QString folder = m_folder.filePath(account + QStringLiteral("-pulse"));
        EXPECT_TRUE(sound->pulse.Start(
            folder, {QStringLiteral("load-module module-null-sink"),
                     QStringLiteral("load-module module-sine-source frequency=%1").arg(hz)}))
            << sound->pulse.Log().constData();
        sound->played = m_folder.filePath(account + QStringLiteral("-speaker.raw"));
        sound->recorder.setStandardOutputFile(sound->played);
        sound->recorder.start(QStringLiteral("parec"),
                              {QStringLiteral("--server=") + sound->pulse.Address(),
                               QStringLiteral("--device=null.monitor"), QStringLiteral("--raw"),
                               QStringLiteral("--format=s16le"),
                               QStringLiteral("--rate=%1").arg(kRate),
                               QStringLiteral("--channels=1")});
        EXPECT_TRUE(sound->recorder.waitForStarted(5000));

        m_clients.push_back(std::make_unique<UserClient>(account));
        UserClient &client = *m_clients.back();
        client.Process().SetEnvironment(QStringLiteral("PULSE_SERVER"), sound->pulse.Address());
        EXPECT_TRUE(client.Start(m_folder.filePath(account), m_server.Port()));
        EXPECT_TRUE(LogIn(client, account, password));
        EXPECT_TRUE(Enter(client));
        m_sounds[account] = std::move(sound);
        return client;
    }

    // Until the `speaker`'s tone is in kWanted of the blocks of the last 10 s that the
    // listener's speaker played.
    bool Hears(UserClient &listener, const QString &speaker)
    {
        const DesktopSound &heard = *m_sounds.at(speaker);
        const DesktopSound &own = *m_sounds.at(listener.Name());
        double best = 0;
        const bool held = listener.WaitUntil(
            [&] {
                const double share = Presence(VoiceSignal::ReadSamples(own.played, 0), heard.hz);
                best = std::max(best, share);
                return share >= kWanted;
            },
            "the other's tone in 95 % of the last 10 s", 90);
        if (!held)
            ADD_FAILURE() << listener.Name().toStdString() << " heard "
                          << speaker.toStdString() << " in " << best * 100
                          << " % of 20 ms at best\n"
                          << AudioLog(listener).toStdString();
        return held;
    }

    std::map<QString, std::unique_ptr<DesktopSound>> m_sounds;
};

} // namespace

// Three participants, each with his own tone. The chair, claimed by the password, gives the
// user the floor from his row's context panel: the chair hears the user, the user the chair,
// and alice, who stays a listener, both of them.
TEST_F(MeetingVoiceTest, EachHearsTheOthersWhoSpeakOnADesktopsDefaultSound)
{
    UserClient &user = EnterWithSound(QStringLiteral("user"), QStringLiteral("user123"), 440);
    UserClient &chair = EnterWithSound(QStringLiteral("chair"), QStringLiteral("chair123"), 880);
    UserClient &alice = EnterWithSound(QStringLiteral("alice"), QStringLiteral("alice123"), 660);
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("user")));
    ASSERT_TRUE(chair.WaitItem(kTree, QStringLiteral("alice")));

    ASSERT_TRUE(ClaimChair(chair, QStringLiteral("chair123")));
    const QString userRow = kTree + QStringLiteral("/\"user\"");
    ASSERT_TRUE(chair.RightClick(userRow));
    ASSERT_TRUE(chair.WaitVisible(QStringLiteral("\"Give the Floor\"")));
    ASSERT_TRUE(chair.Click(QStringLiteral("\"Give the Floor\"")));
    ASSERT_TRUE(user.WaitText(QStringLiteral("StatusBar/SpeakRequest"),
                              QStringLiteral("Stop Speaking")));

    EXPECT_TRUE(Hears(chair, QStringLiteral("user")));
    EXPECT_TRUE(Hears(user, QStringLiteral("chair")));
    EXPECT_TRUE(Hears(alice, QStringLiteral("user")));
    EXPECT_TRUE(Hears(alice, QStringLiteral("chair")));
}
