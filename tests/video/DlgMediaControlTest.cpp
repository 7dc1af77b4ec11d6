/*
 * Drives the media control panel without a real player. The tests call its handlers or send it
 * commands, then compare its texts, slider, volume and quality with the calls that the fake owner
 * recorded as strings. Requests go from panel to owner, while duration, position and play state
 * are pushed back in by the test. The quality selector belongs to the panel and is reached through
 * it.
 */
#include "support/FakeMediaControlOwner.h"

#include "foundation/ConfigManger.h"
#include "ui/ButtonCheck.h"
#include "video/DlgMediaControl.h"
#include "video/DlgPopMediaSel.h"

#include <gtest/gtest.h>

namespace {

class DlgMediaControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance();
        m_panel.SetOwner(&m_owner);
        m_panel.Create();
        m_panel.resize(900, 90);
    }

    // Declared before the panel so that it is destroyed after it: the panel is given a pointer to
    // this owner.
    FakeMediaControlOwner m_owner;
    CDlgMediaControl m_panel;
};

TEST(DlgMediaControlTimes, TextsAreWholeSecondsAndTheSliderNeedsASecondOfFile)
{
    // Fractions are cut, not rounded: 3725.6 is 1 hour, 2 minutes and 5.6 seconds and reads
    // 01:02:05. Negative and NaN times read as zero.
    const struct
    {
        double seconds;
        const char *text;
    } texts[] = {{0, "00:00:00"},        {59.99, "00:00:59"}, {3725.6, "01:02:05"},
                 {36000, "10:00:00"},    {-4, "00:00:00"},    {std::nan(""), "00:00:00"}};
    for (const auto &t : texts)
        EXPECT_EQ(CDlgMediaControl::TimeText(t.seconds), QLatin1String(t.text)) << t.seconds;

    // The slider runs from 0 to 10000, so 5 of 10 seconds is 5000. A duration under one second
    // gives 0, which also avoids dividing by zero, and positions outside the file are clamped to
    // the ends.
    const struct
    {
        double position;
        double duration;
        int value;
    } values[] = {{5, 10, 5000}, {0.5, 0.9, 0}, {3, 0, 0}, {12, 10, 10000}, {-1, 10, 0}};
    for (const auto &v : values)
        EXPECT_EQ(CDlgMediaControl::SeekValue(v.position, v.duration), v.value)
            << v.position << " of " << v.duration;
}

TEST_F(DlgMediaControlTest, OwnerPushesDurationPositionAndPlayState)
{
    EXPECT_EQ(m_panel.PositionText(), QLatin1String("00:00:00"));
    EXPECT_EQ(m_panel.DurationText(), QLatin1String("00:00:00"));
    m_panel.SetDuration(3725.6);
    // Half of 3725.6, hence slider value 5000; 1862 whole seconds are 31 minutes and 2 seconds.
    m_panel.SetPosition(1862.8);
    EXPECT_EQ(m_panel.DurationText(), QLatin1String("01:02:05"));
    EXPECT_EQ(m_panel.PositionText(), QLatin1String("00:31:02"));
    EXPECT_EQ(m_panel.SeekPos(), 5000);

    // The play button pauses while playing and resumes while paused.
    m_panel.OnPlayPause();
    // Puts the panel into the paused state, as the owner would, so that the second press asks for
    // Resume.
    m_panel.SetPlayState(false);
    m_panel.OnPlayPause();
    EXPECT_EQ(m_owner.calls, (QStringList{"Pause", "Resume"}));
}

TEST_F(DlgMediaControlTest, MuteTakesTheVolumeAwayAndGivesItBack)
{
    EXPECT_EQ(m_panel.GetVolume(), 100);
    // The first press remembers the 100 and sends 0 to the owner; the second press sends the
    // remembered value back.
    m_panel.OnMute();
    EXPECT_EQ(m_panel.GetVolume(), 0);
    EXPECT_TRUE(m_panel.IsMuted());
    m_panel.OnMute();
    EXPECT_EQ(m_panel.GetVolume(), 100);
    EXPECT_FALSE(m_panel.IsMuted());
    EXPECT_EQ(m_owner.calls, (QStringList{"SetVolume 0", "SetVolume 100"}));

    // Dragged to 0 by hand: the button gives back the last volume it took away, 49 until then
    // in a fresh process; here the 100 of the first press.
    m_owner.calls.clear();
    // Releasing the slider at 0 counts as muted, although the mute button was not pressed;
    // releasing it at 30 ends that state.
    m_panel.OnVolumeReleased(0);
    EXPECT_TRUE(m_panel.IsMuted());
    m_panel.OnMute();
    EXPECT_EQ(m_panel.GetVolume(), 100);
    m_panel.OnVolumeReleased(30);
    EXPECT_FALSE(m_panel.IsMuted());
    EXPECT_EQ(m_owner.calls, (QStringList{"SetVolume 0", "SetVolume 100", "SetVolume 30"}));
}

TEST_F(DlgMediaControlTest, SeekAsksForTheShareOfTheDuration)
{
    m_panel.SetDuration(10);
    // The slider value is taken as a share of 10000: 5000 of 10 seconds asks for 5.00. 12000 lies
    // past the end of the scale and is clamped to the full 10.00.
    m_panel.OnSeekReleased(5000);
    m_panel.OnSeekReleased(12000);
    EXPECT_EQ(m_owner.calls, (QStringList{"Seek 5.00", "Seek 10.00"}));
    EXPECT_EQ(m_panel.PositionText(), QLatin1String("00:00:10"));
    EXPECT_FALSE(m_panel.IsDragging());
}

// The owner hears of a quality only when it changes; the selector tells the panel every
// choice, the checked one too.
TEST_F(DlgMediaControlTest, SameQualityCallsNothing)
{
    CDlgPopMediaSel *selector = m_panel.Selector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(m_panel.QualityMode(), 1);
    EXPECT_EQ(selector->Selection(), 1);
    // Medium is mode 1, already the current one, so the owner hears nothing.
    selector->ClickRow(CDlgPopMediaSel::IdMedium);
    EXPECT_TRUE(m_owner.calls.isEmpty());
    selector->ClickRow(CDlgPopMediaSel::IdLow);
    selector->ClickRow(CDlgPopMediaSel::IdLow);
    EXPECT_EQ(selector->Selection(), 0);
    EXPECT_EQ(m_panel.QualityMode(), 0);
    // The same change can arrive as a window command; the repeated command must not reach the
    // owner a second time.
    m_panel.SendMessage(WM_COMMAND, CDlgMediaControl::CmdQualityHigh);
    m_panel.SendMessage(WM_COMMAND, CDlgMediaControl::CmdQualityHigh);
    EXPECT_EQ(m_panel.QualityMode(), 2);
    EXPECT_EQ(m_owner.calls, (QStringList{"SetQualityMode 0", "SetQualityMode 2"}));
}

TEST_F(DlgMediaControlTest, SelectorIgnoresModesItDoesNotOffer)
{
    CDlgPopMediaSel *selector = m_panel.Selector();
    ASSERT_NE(selector, nullptr);
    selector->SetSelection(2);
    // Modes outside 0 to 2 must leave both the selection and the check marks of the rows as they
    // were, here on mode 2.
    for (int mode : {3, -1, 100}) {
        selector->SetSelection(mode);
        EXPECT_EQ(selector->Selection(), 2) << mode;
        EXPECT_EQ(selector->Row(CDlgPopMediaSel::IdHigh)->GetCheck(), 1) << mode;
        EXPECT_EQ(selector->Row(CDlgPopMediaSel::IdLow)->GetCheck(), 0) << mode;
    }
    // A checked row is drawn blue like a hovered one, the others white.
    EXPECT_EQ(selector->RowColor(CDlgPopMediaSel::IdHigh), QColor(0x33, 0x85, 0xED));
    EXPECT_EQ(selector->RowColor(CDlgPopMediaSel::IdMedium), QColor(255, 255, 255));
}

TEST_F(DlgMediaControlTest, OpenAsksTheOwnerForAFileAndTheQualityButtonShowsTheSelector)
{
    m_panel.OnOpen();
    EXPECT_EQ(m_owner.calls, QStringList{"StartBroadcastWithTimer"});
    m_panel.ShowOpenButton(false);
    EXPECT_FALSE(m_panel.IsOpenButtonShown());
    m_panel.ShowOpenButton(true);
    EXPECT_TRUE(m_panel.IsOpenButtonShown());

    // The selector opens from the quality button, not together with the panel.
    m_panel.show();
    m_panel.OnQualityButton();
    EXPECT_TRUE(m_panel.Selector()->isVisible());
    // Hiding the panel hides its selector.
    m_panel.hide();
    EXPECT_FALSE(m_panel.Selector()->isVisible());
}

} // namespace
