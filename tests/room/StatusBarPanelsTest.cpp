// The network tip and the sound-effect panel as windows, over the real sound effects.
#include "chat/SoundEffects.h"
#include "common/TestSupport.h"
#include "conference/NetQualityTable.h"
#include "foundation/ConfigManger.h"
#include "room/DlgNetTip.h"
#include "room/DlgPopClap.h"
#include "ui/ButtonCheck.h"
#include "ui/QvPngButton.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <vector>

namespace {

struct StateCase
{
    uint16_t state;
    unsigned text;
};

class NetTipStates : public ::testing::TestWithParam<StateCase>
{
};

// Poor, fair, and good for every other value.
TEST_P(NetTipStates, ShowTheStateLine)
{
    CDlgNetTip tip;
    tip.SetState(GetParam().state);
    EXPECT_EQ(tip.StateLine(),
              GetLangString(7918) + QLatin1Char(':') + GetLangString(GetParam().text));
}

// State 7 is tried beside 2 because it has no line of its own: both must give string 8106.
INSTANTIATE_TEST_SUITE_P(Cases, NetTipStates,
                         ::testing::Values(StateCase{0, 8100}, StateCase{1, 8103},
                                           StateCase{2, 8106}, StateCase{7, 8106}));

// The two switches flip the process-wide switches and show them; keys change nothing; the
// close button hides the tip.
TEST(NetTip, SwitchesKeysAndClose)
{
    // The switches outlive the tip, so both get a known value before it is built. They start
    // opposite, off and on, so a button wired to the other switch would show the wrong check.
    NetQualityTable::SetNetTipOn(false);
    NetQualityTable::SetPoorPromptOn(true);
    CDlgNetTip tip;
    tip.show();
    EXPECT_EQ(tip.Button(CDlgNetTip::IdSmart)->GetCheck(), 0);
    EXPECT_EQ(tip.Button(CDlgNetTip::IdPrompt)->GetCheck(), 1);
    tip.Button(CDlgNetTip::IdSmart)->click();
    tip.Button(CDlgNetTip::IdPrompt)->click();
    EXPECT_TRUE(NetQualityTable::IsNetTipOn());
    EXPECT_FALSE(NetQualityTable::IsPoorPromptOn());
    EXPECT_EQ(tip.Button(CDlgNetTip::IdSmart)->GetCheck(), 1);
    // The events go straight to the tip, whatever has the focus. A key that pressed a button or
    // closed the window would show in the checks after the loop.
    for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&tip, &press);
    }
    EXPECT_TRUE(tip.isVisible());
    EXPECT_TRUE(NetQualityTable::IsNetTipOn());
    tip.Button(CDlgNetTip::IdClose)->click();
    EXPECT_FALSE(tip.isVisible());
    // Back to the values from the top of the test, since later tests in the process see the same
    // switches.
    NetQualityTable::SetNetTipOn(false);
    NetQualityTable::SetPoorPromptOn(true);
}

// The panel over the room's effects: a press plays for everybody, a press on the playing one
// stops everywhere, and the buttons follow what others and the clock do.
class ClapPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_effects.SetSoundPlayer([this](const QString &path) {
            m_played << path;
            return true;
        });
        m_effects.SetSender([this](const uint8_t *data, uint16_t length) {
            // The bytes are copied, so the record does not depend on the caller's buffer. A stop
            // has length 0 and is kept as an empty array, so it still counts as one message.
            m_sent.push_back(length ? QByteArray(reinterpret_cast<const char *>(data), length)
                                    : QByteArray());
        });
        m_effects.SetClock([this] { return m_now; });
        m_panel.Create();
        m_panel.SetEffects(&m_effects);
    }

    // Lists the ids in the fixed order of the loop, so tests can compare whole vectors; a second
    // button left checked makes the comparison fail.
    std::vector<int> Checked() const
    {
        std::vector<int> ids;
        for (int id : {CDlgPopClap::IdChime, CDlgPopClap::IdMusic, CDlgPopClap::IdApplause,
                       CDlgPopClap::IdCheer}) {
            if (m_panel.Button(id)->GetCheck())
                ids.push_back(id);
        }
        return ids;
    }

    CSoundEffects m_effects;
    // Declared after m_effects and so destroyed before it, since the panel is given a plain
    // pointer to the effects.
    CDlgPopClap m_panel;
    QStringList m_played;
    std::vector<QByteArray> m_sent;
    uint32_t m_now = 1000;
};

TEST_F(ClapPanelTest, ApplauseWhileTheMusicPlaysSwitchesOver)
{
    m_panel.Button(CDlgPopClap::IdMusic)->click();
    EXPECT_EQ(Checked(), std::vector<int>{CDlgPopClap::IdMusic});
    m_panel.Button(CDlgPopClap::IdApplause)->click();
    EXPECT_EQ(m_effects.Current(), CSoundEffects::Applause);
    EXPECT_EQ(Checked(), std::vector<int>{CDlgPopClap::IdApplause});
    // Switching over takes one message: "1" for the music, then "2" for the applause, with no
    // empty stop message between them.
    EXPECT_EQ(m_sent, (std::vector<QByteArray>{"1", "2"}));
    EXPECT_EQ(m_played.last(), CSoundEffects::SoundFile(CSoundEffects::Applause));
    // Pressed again: stopped everywhere.
    m_panel.Button(CDlgPopClap::IdApplause)->click();
    EXPECT_EQ(m_effects.Current(), CSoundEffects::None);
    EXPECT_TRUE(Checked().empty());
    EXPECT_EQ(m_sent.back(), QByteArray());
}

TEST_F(ClapPanelTest, OthersEffectsAndTheEndShowWithoutSending)
{
    // The command is the digit as a character, not the number 3.
    const uint8_t cheer = '3';
    m_effects.OnRemoteCommand(&cheer, 1);
    EXPECT_EQ(Checked(), std::vector<int>{CDlgPopClap::IdCheer});
    m_effects.OnRemoteCommand(nullptr, 0);
    EXPECT_TRUE(Checked().empty());
    const uint8_t applause = '2';
    m_effects.OnRemoteCommand(&applause, 1);
    // This moves only the test's clock, by exactly the effect's length. The poll runs in real
    // time, so the test still has to wait for it.
    m_now += CSoundEffects::Duration(CSoundEffects::Applause);
    // The 500 ms poll finds the effect over.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_effects.Current() == CSoundEffects::None; }));
    EXPECT_TRUE(Checked().empty());
    // Effects started by others, and one that runs out, must not be sent on, or each panel would
    // echo what it receives.
    EXPECT_TRUE(m_sent.empty());
}

} // namespace
