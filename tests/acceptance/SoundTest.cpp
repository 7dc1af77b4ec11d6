#include "MeetingTest.h"

#include "endtoend/VoiceSignal.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace VoiceSignal;

// The status bar's microphone button (its mute) and its audio and video test button (the
// test's own page tab has its control id too); the title, the microphone list, meter and test
// button of the test's audio page.
const QString kMicButton = QStringLiteral("#1049");
const QString kAvTestButton = QStringLiteral("StatusBar/#1253");
const QString kAvTest = QStringLiteral("CDlgTestAVideo");
const QString kAvTestTitle = QStringLiteral("CDlgTestAVideo/1000");
const QString kMicList = QStringLiteral("CDlgTestAVideo/1183");
const QString kMicMeter = QStringLiteral("CDlgTestAVideo/1189");
const QString kMicTestButton = QStringLiteral("CDlgTestAVideo/1185");
// The speaker test's button, its meter and the speaker volume it shows ("80%").
const QString kSpeakerTestButton = QStringLiteral("CDlgTestAVideo/1190");
const QString kSpeakerMeter = QStringLiteral("CDlgTestAVideo/1196");
const QString kSpeakerVolume = QStringLiteral("CDlgTestAVideo/1194");

// How much of `played` (from `from` on) is `sound` at `gain` sample for sample, in order, from
// its first sample on: a sample of silence where the sound has none is a pause of the speaker
// (a late feed), not a fault, and is passed over. `wrong` counts the samples that are neither.
struct Replay
{
    std::size_t matched = 0;
    std::size_t wrong = 0;
};
Replay Compare(const std::vector<std::int16_t> &sound, double gain,
               const std::vector<std::int16_t> &played, std::size_t from)
{
    Replay replay;
    std::size_t next = 0;
    for (std::size_t i = from; i < played.size() && next < sound.size(); ++i) {
        const auto expected = std::int16_t(std::lround(sound[next] * gain));
        if (played[i] == expected) {
            ++replay.matched;
            ++next;
        } else if (played[i] != 0) {
            ++replay.wrong;
            ++next;
        }
    }
    return replay;
}

// Two people in the conference: the user speaks into a microphone that plays a chirp (the test
// input, a WAV file in a loop: two seconds of chirp, one of silence), the chair's speaker is the
// test output, a WAV file of what it plays.
class SoundTest : public MeetingTest
{
protected:
    UserClient &EnterWith(const QString &account, const QString &password, const char *variable,
                          const QString &file)
    {
        m_clients.push_back(std::make_unique<UserClient>(account));
        UserClient &client = *m_clients.back();
        client.Process().SetEnvironment(QString::fromLatin1(variable), file);
        EXPECT_TRUE(client.Start(m_folder.filePath(account), m_server.Port()));
        EXPECT_TRUE(LogIn(client, account, password));
        EXPECT_TRUE(Enter(client));
        return client;
    }

    // In the audio test the user has opened, he starts its microphone test: the button turns
    // into "Stop test" and the meter, `dark` before, lights up with the voice.
    void StartMicTest(UserClient &user, QImage &dark)
    {
        ASSERT_TRUE(user.WaitVisible(kMicMeter));
        dark = user.Picture(kMicMeter);
        ASSERT_FALSE(dark.isNull());
        ASSERT_TRUE(user.Click(kMicTestButton));
        ASSERT_TRUE(user.WaitText(kMicTestButton, QStringLiteral("Stop test")))
            << qPrintable(AudioLog(user));
        EXPECT_TRUE(user.WaitUntil([&] { return user.Picture(kMicMeter) != dark; },
                                   "the running test's meter to light up", 10))
            << qPrintable(AudioLog(user));
    }

    // Waits until what the chair's speaker played satisfies `done`.
    bool WaitPlayed(UserClient &listener, const std::function<bool(const std::vector<std::int16_t> &)> &done,
                    std::vector<std::int16_t> &played)
    {
        return listener.WaitUntil(
            [&] {
                played = ReadSamples(m_speaker, 44);
                return done(played);
            },
            "the speaker's sound", 40);
    }

    QString m_speaker;
};

// Pixels of a strong red (the mark of a muted microphone).
int RedPixels(const QImage &picture)
{
    int red = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    }
    return red;
}

} // namespace

// The user's voice comes out of the chair's speaker as it was spoken. Muted at the user's status
// bar, the chair hears silence and the microphone meter of the user's audio test shows nothing;
// unmuted, the meter moves with the voice and shows nothing in its pauses, and the chair hears
// the voice again.
TEST_F(SoundTest, TheVoiceIsHeardItsMeterMovesAndTheMuteSilencesIt)
{
    const QString chirp = m_folder.filePath(QStringLiteral("chirp.wav"));
    ASSERT_TRUE(WriteWav(chirp, Chirp(1)));
    m_speaker = m_folder.filePath(QStringLiteral("chair-speaker.wav"));
    UserClient &user = EnterWith(QStringLiteral("user"), QStringLiteral("user123"),
                                 "QV_AUDIO_TEST_INPUT", chirp);
    UserClient &chair = EnterWith(QStringLiteral("chair"), QStringLiteral("chair123"),
                                  "QV_AUDIO_TEST_OUTPUT", m_speaker);

    std::vector<std::int16_t> played;
    Heard heard(Chirp(1), 6);
    ASSERT_TRUE(WaitPlayed(chair, [&](const std::vector<std::int16_t> &p) { return heard.Check(p); },
                           played))
        << "the best 6 s matched at " << heard.Best().correlation << " ("
        << heard.Best().matched * 100 << "% of their stretches)\n"
        << qPrintable(AudioLog(user) + AudioLog(chair));

    // The user opens the audio test and runs its microphone test: its button turns into "Stop
    // test" and the meter, dark before, lights up with the voice. Everything after rests on the
    // running test, so it is seen running here: a test that never ran leaves the meter dark
    // later too, which would read as a meter dead after the mute.
    ASSERT_TRUE(user.Click(kAvTestButton));
    QImage dark;
    ASSERT_NO_FATAL_FAILURE(StartMicTest(user, dark));

    // Muted at the status bar: its button's icon turns into the red crossed-out microphone,
    // the chair hears silence and the meter shows nothing, whatever the microphone hears.
    EXPECT_EQ(RedPixels(user.Picture(kMicButton)), 0) << "a red microphone before the mute";
    ASSERT_TRUE(user.Click(kMicButton));
    EXPECT_TRUE(user.WaitUntil([&] { return RedPixels(user.Picture(kMicButton)) > 20; },
                               "the muted microphone's red icon", 10));
    ASSERT_TRUE(WaitPlayed(chair, [](const std::vector<std::int16_t> &p) { return SilentFor(p, 4); },
                           played));
    const QImage empty = user.Picture(kMicMeter);
    ASSERT_FALSE(empty.isNull());
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ(user.Picture(kMicMeter), empty) << "the muted meter moved";

    // Unmuted: the icon is the microphone again, the meter lights up with the chirp and is
    // empty again in its pause, and the chair hears the voice again.
    ASSERT_TRUE(user.Click(kMicButton));
    EXPECT_TRUE(user.WaitUntil([&] { return RedPixels(user.Picture(kMicButton)) == 0; },
                               "the microphone's icon without red", 10));
    for (bool lit : {true, false, true}) {
        EXPECT_TRUE(user.WaitUntil([&] { return (user.Picture(kMicMeter) != empty) == lit; },
                                   lit ? "the meter to light up" : "the meter to go dark", 10))
            << qPrintable(AudioLog(user));
    }
    EXPECT_TRUE(WaitPlayed(chair, [](const std::vector<std::int16_t> &p) {
        return p.size() > std::size_t(kPeriod) && Peak(p, p.size() - kPeriod, p.size()) > 2000;
    }, played));
}

// The user opens the audio test from the system settings and runs its microphone test, moves
// the test aside and presses the status bar's test button: the test comes back to the middle of
// the screen still running, its button reading "Stop test" and the microphone list greyed. The
// button stops it (the meter goes dark) and starts it again (the meter lights up).
TEST_F(SoundTest, TheMicrophoneTestShownAgainIsStillRunningAndItsButtonStopsAndStartsIt)
{
    const QString chirp = m_folder.filePath(QStringLiteral("chirp.wav"));
    ASSERT_TRUE(WriteWav(chirp, Chirp(1)));
    UserClient &user = EnterWith(QStringLiteral("user"), QStringLiteral("user123"),
                                 "QV_AUDIO_TEST_INPUT", chirp);
    if (!user.OnX())
        GTEST_SKIP() << "moving a window is the window manager's, on X";

    ASSERT_TRUE(user.Click(QStringLiteral("ControlBar/Settings")));
    ASSERT_TRUE(user.WaitVisible(QStringLiteral("\"System settings\"")));
    ASSERT_TRUE(user.Click(QStringLiteral("\"System settings\"/\"A/V test\"")));
    QImage dark;
    ASSERT_NO_FATAL_FAILURE(StartMicTest(user, dark));
    const auto lit = [&] { return user.Picture(kMicMeter) != dark; };

    // Dragged by its title to the right and down, then shown again.
    const QRect middle = user.Look(kAvTest).at;
    const QRect title = user.Look(kAvTestTitle).at;
    ASSERT_TRUE(user.Drag(kAvTestTitle, 0.5, 0.5,
                          QPoint(title.width() / 5, title.height() * 3 / 2)));
    ASSERT_TRUE(user.WaitState(
        kAvTest, [&](const UserClient::State &s) { return s.at.top() > middle.top(); },
        "the test moved down"));
    ASSERT_TRUE(user.Click(kAvTestButton));
    ASSERT_TRUE(user.WaitState(
        kAvTest, [&](const UserClient::State &s) { return s.at == middle; },
        "the test back in the middle"));
    EXPECT_EQ(user.Look(kMicTestButton).text.toStdString(), "Stop test")
        << qPrintable(AudioLog(user));
    EXPECT_FALSE(user.Look(kMicList).enabled);

    ASSERT_TRUE(user.Click(kMicTestButton));
    EXPECT_TRUE(user.WaitText(kMicTestButton, QStringLiteral("Test microphone")));
    EXPECT_TRUE(user.WaitEnabled(kMicList));
    EXPECT_TRUE(user.WaitUntil([&] { return user.Picture(kMicMeter) == dark; },
                               "the stopped test's meter to go dark", 10));
    ASSERT_TRUE(user.Click(kMicTestButton));
    EXPECT_TRUE(user.WaitText(kMicTestButton, QStringLiteral("Stop test")))
        << qPrintable(AudioLog(user));
    EXPECT_TRUE(user.WaitUntil(lit, "the test's meter to light up again", 10));
}

// The audio test's speaker test plays the test sound through the chosen speaker, at the
// speaker's volume, whole and in order, and its meter moves with it; stopped, the speaker is
// silent again and the meter dark, and so it is when the test's window is closed while the
// sound plays.
TEST_F(SoundTest, TheSpeakerTestPlaysItsSoundOnTheSpeaker)
{
    m_speaker = m_folder.filePath(QStringLiteral("user-speaker.wav"));
    UserClient &user = EnterWith(QStringLiteral("user"), QStringLiteral("user123"),
                                 "QV_AUDIO_TEST_OUTPUT", m_speaker);
    std::vector<std::int16_t> played;
    ASSERT_TRUE(WaitPlayed(user, [](const std::vector<std::int16_t> &p) { return SilentFor(p, 1); },
                           played))
        << "the room is not silent";

    ASSERT_TRUE(user.Click(kAvTestButton));
    ASSERT_TRUE(user.WaitVisible(kSpeakerTestButton));
    const QImage dark = user.Picture(kSpeakerMeter);
    ASSERT_FALSE(dark.isNull());
    const QString volume = user.Look(kSpeakerVolume).text;
    ASSERT_TRUE(volume.endsWith(u'%')) << qPrintable(volume);
    const double gain = volume.chopped(1).toInt() / 100.0;
    ASSERT_GT(gain, 0);

    const std::size_t before = ReadSamples(m_speaker, 44).size();
    ASSERT_TRUE(user.Click(kSpeakerTestButton));
    const std::vector<std::int16_t> sound = ReadSamples(
        QCoreApplication::applicationDirPath() + QStringLiteral("/Musicmid.wav"), 44);
    ASSERT_GT(sound.size(), std::size_t(5 * kRate));
    // Four seconds of the sound, each sample as the file has it at the speaker's volume.
    const std::size_t span = 4 * kRate;
    Replay replay;
    EXPECT_TRUE(WaitPlayed(user, [&](const std::vector<std::int16_t> &p) {
        replay = Compare(sound, gain, p, before);
        return replay.matched >= span;
    }, played)) << replay.matched << " samples of the sound played";
    EXPECT_LE(replay.wrong, span / 1000) << replay.matched << " samples right";
    EXPECT_TRUE(user.WaitUntil([&] { return user.Picture(kSpeakerMeter) != dark; },
                               "the speaker meter to light up", 10));

    ASSERT_TRUE(user.Click(kSpeakerTestButton));
    EXPECT_TRUE(WaitPlayed(user, [](const std::vector<std::int16_t> &p) { return SilentFor(p, 1); },
                           played));
    EXPECT_TRUE(user.WaitUntil([&] { return user.Picture(kSpeakerMeter) == dark; },
                               "the speaker meter to go dark", 10));

    // Started again and the test closed by the window manager's close key: the speaker falls
    // silent as with the close button.
    if (!user.OnX())
        return;
    ASSERT_TRUE(user.Click(kSpeakerTestButton));
    ASSERT_TRUE(user.WaitText(kSpeakerTestButton, QStringLiteral("Stop test")));
    EXPECT_TRUE(WaitPlayed(user, [](const std::vector<std::int16_t> &p) {
        return p.size() > std::size_t(kRate) && Peak(p, p.size() - kRate, p.size()) > 500;
    }, played)) << "the test sound did not play again";
    ASSERT_TRUE(user.Key(QStringLiteral("Alt+F4")));
    ASSERT_TRUE(user.WaitHidden(kAvTest));
    // What the speaker had played when the window was seen closed; a block on its way may
    // follow, the rest of the sound (seconds of it) may not.
    const std::size_t closed = ReadSamples(m_speaker, 44).size();
    ASSERT_TRUE(WaitPlayed(user, [](const std::vector<std::int16_t> &p) { return SilentFor(p, 1); },
                           played))
        << "the test sound plays on after its window closed";
    std::size_t end = played.size();
    while (end > 0 && std::abs(int(played[end - 1])) < 500)
        --end;
    EXPECT_LE(end, closed + std::size_t(kRate / 10))
        << "the test sound played on for " << (end - closed) * 1000 / kRate
        << " ms after its window closed";
}
