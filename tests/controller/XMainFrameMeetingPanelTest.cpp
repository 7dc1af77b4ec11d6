// The more panel's meeting-management panel in the running room: the chair's administration
// commands reach the loopback service and open the room's administration windows; a
// participant without the chair rights sees them greyed and can only apply for the rights.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "foundation/DisplayScale.h"
#include "support/TextFit.h"
#include "room/DlgConfRollcall.h"
#include "room/DlgConfSet.h"
#include "room/DlgHouselamp.h"
#include "room/DlgPopMeetMng.h"
#include "room/DlgPopMore.h"
#include "ui/ButtonCheck.h"
#include "ui/ToolkitMessages.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QPainter>

namespace {

class MeetingPanelTest : public XMainFrameLoopbackTest
{
protected:
    static void SetUpTestSuite()
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
    }

    void Enter(const QString &name, const QString &password, uint8_t role)
    {
        ASSERT_EQ(LogIn(name, password, role), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        ASSERT_NE(m_room, nullptr);
        m_room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned,
                                     QWidget *, bool) {
            m_boxes << text;
            return m_answer;
        });
        m_room->SetChairPrompt([this](QString &password) {
            ++m_prompts;
            password = QStringLiteral("chair123");
            return IDOK;
        });
    }

    // Opens the more panel and, by the pointer over its first button, the meeting panel.
    CDlgPopMeetMng *OpenMeetingPanel()
    {
        m_room->ShowMorePanel(QPoint(40, 40));
        m_more = m_room->GetMorePanel();
        CButtonCheck *meeting = m_more->Button(CDlgPopMore::IdMeeting);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(meeting, &leave);
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(meeting, &enter);
        EXPECT_TRUE(meeting->GetSubState());
        CDlgPopMeetMng *panel = m_more->MeetingPanel();
        EXPECT_TRUE(panel->isVisible());
        return panel;
    }

    // A row pressed as the pointer does: the button posts its click to the panel.
    void Press(CDlgPopMeetMng *panel, int row)
    {
        panel->PostMessage(WM_POPBUTTON_CLICK, WPARAM(row), 0);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    bool Journaled(const QString &line) const
    {
        Service().WaitIdle(0);
        return Service().Journal().contains(line);
    }

    // The darkest grey of the caption drawn in a row of the panel's picture.
    static int DarkestIn(const QImage &picture, const QRect &rect)
    {
        int darkest = 255;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                darkest = std::min(darkest, qGray(picture.pixel(x, y)));
        return darkest;
    }

    // The more panel and the meeting panel side by side as they stand on the screen.
    QImage Shot(CDlgPopMeetMng *panel, const QString &file)
    {
        const QRect both = m_more->geometry().united(panel->geometry());
        QImage shot(both.size(), QImage::Format_ARGB32);
        shot.fill(QColor(0x40, 0x40, 0x40));
        QPainter painter(&shot);
        painter.drawImage(m_more->pos() - both.topLeft(), m_more->grab().toImage());
        painter.drawImage(panel->pos() - both.topLeft(), panel->grab().toImage());
        painter.end();
        EXPECT_TRUE(shot.save(TestSupport::OutputDir() + "/" + file));
        return panel->grab().toImage();
    }

    CQVClientDlg *m_room = nullptr;
    CDlgPopMore *m_more = nullptr;
    QStringList m_boxes;
    int m_answer = IDCANCEL;
    int m_prompts = 0;
};

TEST_F(MeetingPanelTest, TheChairsAdministrationReachesTheServerAndOpensItsWindows)
{
    Enter("chair", "chair123", 2);
    ASSERT_TRUE(m_frame->IsConfOpen());
    CDlgPopMeetMng *panel = OpenMeetingPanel();
    // Beside the more panel, at its size, and wide enough for its captions.
    EXPECT_EQ(panel->pos(),
              QPoint(m_more->geometry().right() + 1 + Scaled(2), m_more->y() + Scaled(8)));
    EXPECT_EQ(panel->height(), Scaled(CDlgPopMeetMng::kHeight));
    EXPECT_GE(panel->width(), Scaled(CDlgPopMeetMng::kWidth));
    EXPECT_EQ(panel->Row(CDlgPopMeetMng::IdAdministrator)->text(), GetLangString(9412));
    EXPECT_TRUE(TextFit::CutTexts(panel).isEmpty()) << TextFit::CutTexts(panel).join('\n').toStdString();
    const QImage picture = Shot(panel, QStringLiteral("meeting-panel-chair.png"));
    for (int row : {CDlgPopMeetMng::IdAdministrator, CDlgPopMeetMng::IdBulletin,
                    CDlgPopMeetMng::IdSettings, CDlgPopMeetMng::IdRollCall,
                    CDlgPopMeetMng::IdDissolve}) {
        EXPECT_TRUE(panel->Row(row)->isEnabled()) << row;
        EXPECT_LT(DarkestIn(picture, panel->Row(row)->geometry()), 0x50)
            << "row " << row << " is drawn in black";
    }

    // The bulletin, the settings and the roll call open their windows; each press hides the
    // more panel with the meeting panel.
    Press(panel, CDlgPopMeetMng::IdBulletin);
    EXPECT_TRUE(m_room->GetHouselampDialog()->isVisible());
    EXPECT_FALSE(m_more->isVisible());
    EXPECT_FALSE(panel->isVisible());
    panel = OpenMeetingPanel();
    Press(panel, CDlgPopMeetMng::IdSettings);
    ASSERT_NE(m_room->GetConfSetDialog(), nullptr);
    EXPECT_TRUE(m_room->GetConfSetDialog()->isVisible());
    panel = OpenMeetingPanel();
    Press(panel, CDlgPopMeetMng::IdRollCall);
    ASSERT_NE(m_room->GetRollcallDialog(), nullptr);
    EXPECT_TRUE(m_room->GetRollcallDialog()->isVisible());

    // Dissolving asks first; Cancel sends nothing.
    panel = OpenMeetingPanel();
    Press(panel, CDlgPopMeetMng::IdDissolve);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.front(), GetLangString(460));
    EXPECT_TRUE(Sent(0x120).empty());
    EXPECT_TRUE(m_frame->IsRoomVisible());

    // Giving the rights back reaches the conference server, whose answer makes him a
    // participant: the panel offers to apply again, and the chair password makes him chair.
    panel = OpenMeetingPanel();
    Press(panel, CDlgPopMeetMng::IdAdministrator);
    EXPECT_TRUE(Journaled(QStringLiteral("CsSlot16")));
    EXPECT_EQ(m_prompts, 0) << "the chair is not asked for the password";
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsConfOpen(); }, 30000));
    panel = OpenMeetingPanel();
    EXPECT_EQ(panel->Row(CDlgPopMeetMng::IdAdministrator)->text(), GetLangString(9409));
    EXPECT_FALSE(panel->Row(CDlgPopMeetMng::IdDissolve)->isEnabled());
    Press(panel, CDlgPopMeetMng::IdAdministrator);
    EXPECT_EQ(m_prompts, 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->IsConfOpen(); }, 30000));

    // OK ends the conference for everybody.
    m_answer = IDOK;
    panel = OpenMeetingPanel();
    Press(panel, CDlgPopMeetMng::IdDissolve);
    ASSERT_EQ(Sent(0x120).size(), 1u);
    EXPECT_EQ(Sent(0x120).front().target, 0) << "to everybody";
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsRoomVisible(); }, 10000));
}

TEST_F(MeetingPanelTest, AParticipantSeesTheAdministrationGreyedAndAppliesForTheRights)
{
    Enter("user", "user123", 0);
    // The server gives the user the plain participant's state.
    Service().ChangeRights(kOpenConf, m_frame->GetSelfUserId(), 0, 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsConfOpen(); }, 10000));
    CDlgPopMeetMng *panel = OpenMeetingPanel();
    EXPECT_EQ(panel->Row(CDlgPopMeetMng::IdAdministrator)->text(), GetLangString(9409));
    const QImage picture = Shot(panel, QStringLiteral("meeting-panel-participant.png"));
    EXPECT_LT(DarkestIn(picture, panel->Row(CDlgPopMeetMng::IdAdministrator)->geometry()), 0x50);
    for (int row : {CDlgPopMeetMng::IdBulletin, CDlgPopMeetMng::IdSettings,
                    CDlgPopMeetMng::IdRollCall, CDlgPopMeetMng::IdDissolve}) {
        EXPECT_FALSE(panel->Row(row)->isEnabled()) << row;
        const int darkest = DarkestIn(picture, panel->Row(row)->geometry());
        EXPECT_GE(darkest, 0x80) << "row " << row << " is drawn grey";
        EXPECT_LT(darkest, 0xE0) << "row " << row << " has its caption";
    }

    // The greyed rows do nothing, even pressed directly.
    const qsizetype before = Service().Journal().size();
    for (int row : {CDlgPopMeetMng::IdBulletin, CDlgPopMeetMng::IdSettings,
                    CDlgPopMeetMng::IdRollCall, CDlgPopMeetMng::IdDissolve,
                    CDlgPopMeetMng::IdRecord})
        panel->ClickRow(row);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_room->GetConfSetDialog(), nullptr);
    EXPECT_EQ(m_room->GetRollcallDialog(), nullptr);
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_TRUE(Sent(0x120).empty());
    EXPECT_TRUE(panel->isVisible());

    // Applying asks for the chair password and sends it to the server, which grants the rights.
    Press(panel, CDlgPopMeetMng::IdAdministrator);
    EXPECT_EQ(m_prompts, 1);
    EXPECT_TRUE(Journaled(QStringLiteral("ApplyChair id=%1 granted").arg(m_frame->GetSelfUserId())));
    EXPECT_FALSE(Service().Journal().mid(before).contains(QStringLiteral("CsSlot16")));
    // The server's answer makes him chair: the panel offers to give the rights back.
    ASSERT_TRUE(
        TestSupport::WaitFor([&] { return m_frame->IsConfOpen() && m_frame->IsConfMode2(); }));
    panel = OpenMeetingPanel();
    EXPECT_EQ(panel->Row(CDlgPopMeetMng::IdAdministrator)->text(), GetLangString(9412));
}

} // namespace
