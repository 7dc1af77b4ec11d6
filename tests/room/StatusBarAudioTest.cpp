// The status bar's audio values without windows: volumes from slider positions, mutes, the
// animation phases, and the 90 s of the network tip.
#include "interfaces/IAudioEngine.h"
#include "room/NetTipPrompt.h"
#include "room/StatusBarAudio.h"
#include "support/FakeMediaLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Device = StatusBarAudio::Device;

class StatusBarAudioTest : public ::testing::Test
{
protected:
    // The writes of one option, in order.
    std::vector<uint32_t> Writes(uint32_t option) const
    {
        std::vector<uint32_t> out;
        for (const auto &[id, value] : m_engine.options) {
            if (id == option)
                out.push_back(value);
        }
        return out;
    }

    FakeMedia::Audio m_engine;
    StatusBarAudio m_audio;
};

// The slider runs from the top: position p is volume 100 - p, written once per change, to the
// device's own option.
TEST_F(StatusBarAudioTest, SliderPositionsBecomeVolumesWrittenOncePerChange)
{
    m_engine.values[IAudioEngine::OptionMicVolume] = 50;
    m_engine.values[IAudioEngine::OptionSpeakerVolume] = 50;
    m_audio.Attach(&m_engine);
    m_engine.options.clear();
    EXPECT_TRUE(m_audio.SetSliderPos(StatusBarAudio::Mic, 0));
    EXPECT_FALSE(m_audio.SetSliderPos(StatusBarAudio::Mic, 0));
    EXPECT_TRUE(m_audio.SetSliderPos(StatusBarAudio::Mic, 100));
    EXPECT_TRUE(m_audio.SetSliderPos(StatusBarAudio::Mic, 50));
    EXPECT_EQ(Writes(IAudioEngine::OptionMicVolume), (std::vector<uint32_t>{100, 0, 50}));
    EXPECT_TRUE(m_audio.SetSliderPos(StatusBarAudio::Speaker, 30));
    EXPECT_FALSE(m_audio.SetSliderPos(StatusBarAudio::Speaker, 30));
    EXPECT_EQ(Writes(IAudioEngine::OptionSpeakerVolume), (std::vector<uint32_t>{70}));
    EXPECT_EQ(m_audio.Volume(StatusBarAudio::Speaker), 70);
}

// Taking the engine unmutes both devices (written back as 0); the mute buttons write 7 and 8.
TEST_F(StatusBarAudioTest, AttachClearsMutesAndTheButtonsWriteThem)
{
    m_engine.values[IAudioEngine::OptionMicMute] = 1;
    m_engine.values[IAudioEngine::OptionSpeakerMute] = 1;
    m_audio.Attach(&m_engine);
    EXPECT_EQ(Writes(IAudioEngine::OptionMicMute), (std::vector<uint32_t>{0}));
    EXPECT_EQ(Writes(IAudioEngine::OptionSpeakerMute), (std::vector<uint32_t>{0}));
    EXPECT_FALSE(m_audio.IsMuted(StatusBarAudio::Mic));
    m_engine.options.clear();
    EXPECT_TRUE(m_audio.ToggleMute(StatusBarAudio::Mic));
    EXPECT_TRUE(m_audio.ToggleMute(StatusBarAudio::Speaker));
    EXPECT_FALSE(m_audio.ToggleMute(StatusBarAudio::Mic));
    EXPECT_EQ(Writes(IAudioEngine::OptionMicMute), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(Writes(IAudioEngine::OptionSpeakerMute), (std::vector<uint32_t>{1}));
}

// A mute the user clicked before the media connection was ready, or before a reconnection
// hands the engine over again, stands: the engine gets it, the other device starts with sound.
TEST_F(StatusBarAudioTest, AttachKeepsAMuteTheUserChose)
{
    EXPECT_TRUE(m_audio.ToggleMute(StatusBarAudio::Mic));
    m_engine.values[IAudioEngine::OptionSpeakerMute] = 1;
    m_audio.Attach(&m_engine);
    EXPECT_TRUE(m_audio.IsMuted(StatusBarAudio::Mic));
    EXPECT_FALSE(m_audio.IsMuted(StatusBarAudio::Speaker));
    EXPECT_EQ(Writes(IAudioEngine::OptionMicMute), (std::vector<uint32_t>{1}));
    EXPECT_EQ(Writes(IAudioEngine::OptionSpeakerMute), (std::vector<uint32_t>{0}));

    m_engine.values[IAudioEngine::OptionMicMute] = 1;
    m_engine.values[IAudioEngine::OptionSpeakerMute] = 0;
    EXPECT_TRUE(m_audio.ToggleMute(StatusBarAudio::Speaker));
    m_engine.values[IAudioEngine::OptionSpeakerMute] = 1;
    m_engine.options.clear();
    m_audio.Attach(&m_engine);
    EXPECT_TRUE(m_audio.IsMuted(StatusBarAudio::Mic));
    EXPECT_TRUE(m_audio.IsMuted(StatusBarAudio::Speaker));
    EXPECT_TRUE(Writes(IAudioEngine::OptionMicMute).empty());
    EXPECT_TRUE(Writes(IAudioEngine::OptionSpeakerMute).empty());
}

// Without an engine nothing is read or written and the phases stay at rest.
TEST_F(StatusBarAudioTest, WithoutAnEngineThePollOnlyRests)
{
    const StatusBarAudio::Poll poll = m_audio.PollEngine(false, false);
    EXPECT_FALSE(poll.micPhaseChanged || poll.speakerPhaseChanged || poll.micVolumeChanged);
    EXPECT_EQ(m_audio.Phase(StatusBarAudio::Mic), 0);
    EXPECT_FALSE(m_audio.SetSliderPos(StatusBarAudio::Mic, 100));
    EXPECT_TRUE(m_audio.SetSliderPos(StatusBarAudio::Mic, 40));   // kept for the engine to come
    EXPECT_TRUE(m_engine.options.empty());
}

struct PhaseCase
{
    const char *name;
    bool micMuted;
    std::vector<int> levels;   // one per poll
    std::vector<int> phases;   // the microphone's phase after each poll
    std::vector<bool> shown;   // whether the poll asks for a new microphone picture
};

class PhaseTable : public StatusBarAudioTest, public ::testing::WithParamInterface<PhaseCase>
{
};

// The three-phase animation, one step per poll; silence goes back to the first picture at once;
// a muted microphone keeps its picture.
TEST_P(PhaseTable, StepsThroughThePictures)
{
    const PhaseCase c = GetParam();
    m_audio.Attach(&m_engine);
    if (c.micMuted)
        m_audio.ToggleMute(StatusBarAudio::Mic);
    m_engine.values[IAudioEngine::OptionMicMute] = c.micMuted ? 1 : 0;
    for (size_t i = 0; i < c.levels.size(); ++i) {
        m_engine.values[IAudioEngine::OptionMicLevel] = c.levels[i];
        const StatusBarAudio::Poll poll = m_audio.PollEngine(false, false);
        EXPECT_EQ(m_audio.Phase(StatusBarAudio::Mic), c.phases[i]) << c.name << " poll " << i;
        EXPECT_EQ(poll.micPhaseChanged, c.shown[i]) << c.name << " poll " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhaseTable,
    ::testing::Values(
        PhaseCase{"sound_cycles", false, {30, 30, 30, 30, 30}, {1, 2, 0, 1, 2},
                  {true, true, true, true, true}},
        PhaseCase{"silence_rests_at_once", false, {30, 30, 0, 0, 5}, {1, 2, 0, 0, 1},
                  {true, true, true, false, true}},
        PhaseCase{"muted_mic_keeps_its_picture", true, {30, 30, 0}, {1, 2, 0},
                  {false, false, false}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatusBarLevels, ScaledToAHundredAndTwentyPercentAtMost100)
{
    EXPECT_EQ(StatusBarAudio::ScaleLevel(0), 0);
    EXPECT_EQ(StatusBarAudio::ScaleLevel(50), 60);
    EXPECT_EQ(StatusBarAudio::ScaleLevel(84), 100);
    EXPECT_EQ(StatusBarAudio::ScaleLevel(1000), 100);
}

// A volume that the library changes while its pop-up is open reaches the slider only after.
TEST_F(StatusBarAudioTest, AnOpenPopupHoldsItsVolume)
{
    m_engine.values[IAudioEngine::OptionSpeakerVolume] = 40;
    m_audio.Attach(&m_engine);
    m_engine.values[IAudioEngine::OptionSpeakerVolume] = 90;
    EXPECT_FALSE(m_audio.PollEngine(false, true).speakerVolumeChanged);
    EXPECT_EQ(m_audio.Volume(StatusBarAudio::Speaker), 40);
    EXPECT_TRUE(m_audio.PollEngine(false, false).speakerVolumeChanged);
    EXPECT_EQ(m_audio.Volume(StatusBarAudio::Speaker), 90);
}

struct PromptCase
{
    const char *name;
    uint16_t state;
    bool smart;
    bool prompt;
    uint32_t first;    // time of the first check
    uint32_t second;   // time of the second
    bool shownFirst;
    bool shownSecond;
};

class NetPromptTable : public ::testing::TestWithParam<PromptCase>
{
};

// The tip shows by itself on a poor network at most once in 90 s, across the tick's wrap.
TEST_P(NetPromptTable, AtMostOnceIn90Seconds)
{
    const PromptCase c = GetParam();
    NetTipPrompt prompt;
    EXPECT_EQ(prompt.Check(c.state, c.smart, c.prompt, c.first), c.shownFirst) << c.name;
    EXPECT_EQ(prompt.Check(c.state, c.smart, c.prompt, c.second), c.shownSecond) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NetPromptTable,
    ::testing::Values(PromptCase{"poor_twice_quickly", 0, false, true, 1000, 90999, true, false},
                      PromptCase{"poor_after_90s", 0, false, true, 1000, 91000, true, true},
                      PromptCase{"across_the_wrap", 0, false, true, 0xFFFFF000u, 80000, true, false},
                      PromptCase{"fair_never", 1, false, true, 0, 100000, false, false},
                      PromptCase{"smart_adjustment_on", 0, true, true, 0, 100000, false, false},
                      PromptCase{"prompt_off", 0, false, false, 0, 100000, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
