/*
 * Checks the sound effects' state, sent bytes, notes and ends; apart from the last test, which
 * uses the system's own output, neither audio nor waiting is involved. The fixture's callbacks
 * append to lists that the tests read back, and time moves only when a test adds to m_now and then
 * calls OnTimer itself. One table takes four effects through the same course from start to end;
 * the other tests cover replacing, stopping, remote commands and the wrap of the tick counter.
 */
#include "chat/SoundEffects.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Makes OnTimer callable from the tests, so a poll happens exactly when a test asks for it and not
// when the event loop gets there.
class TestEffects : public CSoundEffects
{
public:
    using CSoundEffects::OnTimer;
};

// Sound effects with a recording player, sender and note sink and a clock the test sets.
class SoundEffectsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();
        m_effects.SetSoundPlayer([this](const QString &path) {
            m_played << path;
            return true;
        });
        m_effects.SetSender([this](const std::uint8_t *data, std::uint16_t length) {
            // A null pointer is recorded as an empty array, so a stop message can be compared with
            // QByteArray().
            m_sent << QByteArray(reinterpret_cast<const char *>(data), data ? length : 0);
        });
        m_effects.SetNoteSink([this](const QString &text) { m_notes << text; });
        m_effects.SetClock([this] { return m_now; });
    }

    QStringList m_played;
    QList<QByteArray> m_sent;
    QStringList m_notes;
    std::uint32_t m_now = 5000;
    // Declared last and so destroyed first, while the lists its callbacks write to still exist.
    TestEffects m_effects;
};

// One row of the table: the character sent to the others, the effect it stands for, the end of its
// file's path and its length in milliseconds.
struct EffectCase
{
    char code;
    CSoundEffects::Effect effect;
    const char *file;
    std::uint32_t durationMs;
};

class EffectTable : public SoundEffectsTest, public ::testing::WithParamInterface<EffectCase>
{
};

// Each effect plays its file, notes its line, tells everybody its code and ends by itself
// after its length, without telling anybody.
TEST_P(EffectTable, PlaysSendsAndEndsAfterItsLength)
{
    const EffectCase &c = GetParam();
    EXPECT_EQ(CSoundEffects::FromCode(c.code), c.effect);
    EXPECT_EQ(CSoundEffects::Code(c.effect), c.code);
    EXPECT_TRUE(CSoundEffects::SoundFile(c.effect).endsWith(QLatin1String(c.file)));
    m_effects.Play(c.effect, true);
    EXPECT_EQ(m_effects.Current(), c.effect);
    EXPECT_EQ(m_played, QStringList{CSoundEffects::SoundFile(c.effect)});
    EXPECT_EQ(m_sent, QList<QByteArray>{QByteArray(1, c.code)});
    ASSERT_EQ(m_notes.size(), 1);
    EXPECT_FALSE(m_notes.first().isEmpty());
    EXPECT_TRUE(m_effects.IsTimerRunning(CSoundEffects::kPollTimer));

    // One millisecond short of the length the effect must still play. Applause starts at 5000, so
    // the poll at 12999 keeps it and the one at 13000 ends it.
    m_now += c.durationMs - 1;
    m_effects.OnTimer(CSoundEffects::kPollTimer);
    EXPECT_EQ(m_effects.Current(), c.effect);
    EXPECT_TRUE(m_effects.IsTimerRunning(CSoundEffects::kPollTimer));
    m_now += 1;
    m_effects.OnTimer(CSoundEffects::kPollTimer);
    EXPECT_EQ(m_effects.Current(), CSoundEffects::None);
    EXPECT_FALSE(m_effects.IsTimerRunning(CSoundEffects::kPollTimer));
    // The end reaches the player as an empty path.
    EXPECT_EQ(m_played.last(), QString());
    EXPECT_EQ(m_sent.size(), 1);
}

// The codes are characters, not numbers: '0' is the byte 0x30.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectTable,
    ::testing::Values(EffectCase{'0', CSoundEffects::BroadcastChime, "startconf.wav", 31000},
                      EffectCase{'1', CSoundEffects::IntermissionMusic, "Musicmid.wav", 40000},
                      EffectCase{'2', CSoundEffects::Applause, "clapping.wav", 8000},
                      EffectCase{'3', CSoundEffects::Cheer, "Cheers.wav", 19000}));

TEST_F(SoundEffectsTest, AnotherEffectReplacesThePlayingOne)
{
    m_effects.PlayIntermissionMusic(true);
    m_effects.PlayApplause(true);
    EXPECT_EQ(m_effects.Current(), CSoundEffects::Applause);
    EXPECT_EQ(m_played.last(), CSoundEffects::SoundFile(CSoundEffects::Applause));
    // Replacing an effect sends just the new code, with no stop message in between.
    EXPECT_EQ(m_sent, (QList<QByteArray>{"1", "2"}));
    // The applause's own length counts from its start.
    m_now += 8000;
    m_effects.OnTimer(CSoundEffects::kPollTimer);
    EXPECT_EQ(m_effects.Current(), CSoundEffects::None);
}

TEST_F(SoundEffectsTest, LocalStopTellsEverybodyARemoteOneDoesNot)
{
    m_effects.PlayCheer(true);
    m_effects.StopSound(true);
    EXPECT_EQ(m_effects.Current(), CSoundEffects::None);
    EXPECT_EQ(m_sent, (QList<QByteArray>{"3", QByteArray()}));
    EXPECT_FALSE(m_effects.IsTimerRunning(CSoundEffects::kPollTimer));

    m_sent.clear();
    ASSERT_TRUE(m_effects.OnRemoteCommand(reinterpret_cast<const std::uint8_t *>("1"), 1));
    EXPECT_EQ(m_effects.Current(), CSoundEffects::IntermissionMusic);
    ASSERT_TRUE(m_effects.OnRemoteCommand(nullptr, 0));
    EXPECT_EQ(m_effects.Current(), CSoundEffects::None);
    EXPECT_TRUE(m_sent.isEmpty());
}

TEST_F(SoundEffectsTest, OtherRemoteCommandsAreIgnored)
{
    m_effects.PlayApplause(false);
    // The neighbours of the valid range '0' to '3', a letter, a valid code followed by a second
    // byte, and a zero byte, which is not the character '0'.
    const std::vector<QByteArray> commands = {"4", "a", "/", "12", QByteArray(1, '\0')};
    for (const QByteArray &command : commands) {
        EXPECT_FALSE(m_effects.OnRemoteCommand(
            reinterpret_cast<const std::uint8_t *>(command.constData()),
            std::uint16_t(command.size())))
            << command.toHex().constData();
        EXPECT_EQ(m_effects.Current(), CSoundEffects::Applause);
    }
    EXPECT_EQ(m_played.size(), 1);
    EXPECT_TRUE(m_sent.isEmpty());
}

// The tick counter wraps around while an effect plays: its length still counts right.
TEST_F(SoundEffectsTest, LengthCountsAcrossTheTickWrap)
{
    // 4096 ticks before the wrap: adding 7999 gives 3903, yet the unsigned difference to the start
    // is still 7999.
    m_now = 0xFFFFF000u;
    m_effects.PlayApplause(false);
    m_now += 7999;   // wraps past zero
    m_effects.OnTimer(CSoundEffects::kPollTimer);
    EXPECT_EQ(m_effects.Current(), CSoundEffects::Applause);
    m_now += 1;
    m_effects.OnTimer(CSoundEffects::kPollTimer);
    EXPECT_EQ(m_effects.Current(), CSoundEffects::None);
}

// With the system's sound output and a missing file the effect still counts as playing (its
// notice shows and it ends after its length); nothing fails.
TEST(SoundEffectsFiles, MissingFileIsLoggedAndNothingFails)
{
    CConfigManger::Instance();
    QTemporaryDir dir;
    // The settings are global, so they are copied here and put back at the end for the tests that
    // follow.
    const AppSettings saved = g_AppInfo;
    for (QString &file : g_AppInfo.strSoundFiles)
        file = dir.filePath(QStringLiteral("missing.wav"));
    QStringList notes;
    {
        // The inner scope destroys the effects while the applause still counts as playing, so that
        // case is covered too.
        TestEffects effects;
        effects.SetNoteSink([&](const QString &text) { notes << text; });
        effects.PlayCheer(false);
        EXPECT_EQ(effects.Current(), CSoundEffects::Cheer);
        effects.StopSound(false);
        effects.PlayApplause(false);
    }
    // One note for each start; the stop adds none.
    EXPECT_EQ(notes.size(), 2);
    g_AppInfo = saved;
}

} // namespace
