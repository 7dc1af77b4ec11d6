// The participant panel in the running room: the real controller on the loopback service fills
// it on entry and keeps it current (floor, presenter, leaving), and the chair's buttons and
// context panel send through the conference manager what the loopback then carries out.
#include "support/LoopbackRoomFixture.h"

#include "common/TestSupport.h"
#include "controller/XMainFrameVideo.h"
#include "foundation/DisplayScale.h"
#include "interfaces/SubCommandCodes.h"
#include "media/DlgDevice.h"
#include "room/DlgUserList.h"
#include "room/MyTreeCtrl.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopMsg.h"
#include "ui/DlgPopSwitch.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"
#include "video/DlgVideo.h"
#include "video/VideoCycleCore.h"

#include <QFile>
#include <algorithm>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QApplication>
#include <QCoreApplication>

namespace {

using Node = CParticipantTree::Node;

class UserListTest : public XMainFrameLoopbackTest
{
protected:
    static void SetUpTestSuite()
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
    }

    // Enters the open conference; maxSpeakers replaces the scenario's speaker limit.
    void Enter(const QString &name, const QString &password, uint8_t role, int maxSpeakers = 4)
    {
        if (maxSpeakers != 4) {
            QFile file(LoopbackService::DefaultScenarioPath());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            QByteArray json = file.readAll();
            json.replace("\"maxSpeakers\": 4", "\"maxSpeakers\": " + QByteArray::number(maxSpeakers));
            ASSERT_TRUE(Service().LoadScenarioJson(json));
        }
        ASSERT_EQ(LogIn(name, password, role), 0);
        ASSERT_TRUE(m_frame->OpenRoom(kOpenConf, QStringLiteral("Open conference")));
        m_room = m_frame->GetRoomWindow();
        m_room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned,
                                     QWidget *, bool) {
            m_boxes << text;
            return IDCANCEL;
        });
        m_list = m_room->GetUserList();
        ASSERT_NE(m_list, nullptr);
        m_tree = m_list->MainTree();
        m_tree->CreatePanels();
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_list->TreeHasUser(kAlice) && m_list->TreeHasUser(kBob) &&
                         m_list->TreeHasUser(kCarol); },
            10000));
    }

    // The viewport point of a zone of a participant's first row.
    QPoint PointOf(uint16_t userId, uint8_t zone)
    {
        m_tree->resize(std::max(m_tree->width(), Scaled(260)), std::max(m_tree->height(), Scaled(300)));
        m_tree->Rebuild();
        const std::vector<Node *> rows = m_tree->Model().VisibleNodes();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (!rows[i]->isDepartment && rows[i]->user.userId == userId) {
                const QRect row = m_tree->RowRect(int(i));
                return zone == CMyTreeCtrl::ZoneRow ? QPoint(row.left() + Scaled(60), row.center().y())
                                                    : m_tree->ButtonRect(zone, row).center();
            }
        }
        ADD_FAILURE() << "no row of " << userId;
        return QPoint();
    }
    bool Journaled(const QString &line) const { return Service().Journal().contains(line); }
    int Journaled(const QLatin1String &prefix) const
    {
        int n = 0;
        for (const QString &line : Service().Journal())
            n += line.startsWith(prefix) ? 1 : 0;
        return n;
    }
    std::vector<uint16_t> SpeakerIds() const
    {
        std::vector<uint16_t> ids;
        for (const auto &node : m_list->SpeakersTree()->Model().TopNodes())
            ids.push_back(node->user.userId);
        return ids;
    }

    CQVClientDlg *m_room = nullptr;
    CDlgUserList *m_list = nullptr;
    CMyTreeCtrl *m_tree = nullptr;
    QStringList m_boxes;
};

TEST_F(UserListTest, EntryFillsTheDepartmentsAndTheRoomKeepsThemCurrent)
{
    Enter("user", "user123", 0);
    const CParticipantTree &model = m_tree->Model();
    const uint16_t self = m_frame->GetSelfUserId();
    EXPECT_EQ(model.TopNodes().front()->user.userId, self) << "the own user first";
    EXPECT_EQ(model.DepartmentText(model.FindDepartment(12)), "Sales(1)");
    EXPECT_EQ(model.DepartmentText(model.FindDepartment(13)), "Engineering(2)");
    EXPECT_EQ(model.DepartmentText(model.FindDepartment(11)), "Head Office(3)");
    EXPECT_EQ(model.FindDepartment(13)->parent, model.FindDepartment(11));
    EXPECT_TRUE(m_list->TitleText().startsWith(GetLangString(2821) + "("));

    // The chair gives Alice the floor: her rows and the speakers pane show it.
    Service().GrantFloor(kOpenConf, kAlice);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserState(kAlice) == 2; }, 10000));
    for (Node *node : model.UserNodes(kAlice))
        EXPECT_EQ(node->user.speak, 2);
    EXPECT_EQ(SpeakerIds(), std::vector<uint16_t>{kAlice});

    // The chair makes Bob presenter: he leads the speakers pane.
    Service().SetPresenter(kOpenConf, kBob, 2, 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetPresenterState(kBob) == 2; }, 10000));
    EXPECT_EQ(SpeakerIds().front(), kBob);

    // Carol leaves: she is gone from every tree and her department counts one less.
    m_list->SetSearchText(QStringLiteral("carol"));
    m_list->RunSearch();
    ASSERT_EQ(m_list->SearchTree()->Model().TopNodes().size(), 1u);
    Service().Leave(kOpenConf, kCarol);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_list->TreeHasUser(kCarol); }, 10000));
    for (CMyTreeCtrl *tree : {m_list->MainTree(), m_list->SpeakersTree(), m_list->SearchTree()})
        EXPECT_EQ(tree->Model().FindUser(kCarol), nullptr);
    EXPECT_EQ(model.DepartmentText(model.FindDepartment(13)), "Engineering(1)");
}

TEST_F(UserListTest, AParticipantsClicksOnOtherRowsSendNothing)
{
    Enter("user", "user123", 0);
    // The server gives the user the plain participant's state.
    Service().ChangeRights(kOpenConf, m_frame->GetSelfUserId(), 0, 1);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_frame->IsSelfPrivileged(); }, 10000));
    const qsizetype before = Service().Journal().size();
    for (uint8_t zone : {CMyTreeCtrl::ZoneFloor, CMyTreeCtrl::ZonePresenter, CMyTreeCtrl::ZoneBroadcast})
        m_tree->Click(PointOf(kBob, zone));
    m_tree->TouchEnded(PointOf(kBob, CMyTreeCtrl::ZoneRow), 1500);
    m_tree->SetTargetUser(kBob);
    m_tree->RunCommand(CMyTreeCtrl::CmdFloor);
    m_tree->RunCommand(CMyTreeCtrl::CmdPresenter);
    Service().WaitIdle(0);
    EXPECT_FALSE(m_tree->ContextPanel()->isVisible());
    const QStringList journal = Service().Journal().mid(before);
    for (const QString &line : journal) {
        EXPECT_FALSE(line.startsWith("AwardSpeak") || line.startsWith("CsSlot")) << line.toStdString();
    }
}

TEST_F(UserListTest, ChairGivesAndTakesTheFloorFromTheRowButton)
{
    Enter("chair", "chair123", 2);
    ASSERT_TRUE(m_frame->IsSelfPrivileged());
    m_tree->Click(PointOf(kBob, CMyTreeCtrl::ZoneFloor));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserState(kBob) == 2; }, 10000));
    EXPECT_TRUE(Journaled(QStringLiteral("AwardSpeak user=1008 status=2")));
    m_tree->Click(PointOf(kBob, CMyTreeCtrl::ZoneFloor));
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserState(kBob) == 0; }, 10000));
    EXPECT_TRUE(Journaled(QStringLiteral("AwardSpeak user=1008 status=0")));
}

TEST_F(UserListTest, FloorAtTheSpeakerLimitShowsTheLimitAndSendsNothing)
{
    Enter("chair", "chair123", 2, 1);
    Service().GrantFloor(kOpenConf, kAlice);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserState(kAlice) == 2; }, 10000));
    const int grants = Journaled(QLatin1String("AwardSpeak user=1008"));
    // The conference manager's message box runs modally: it is read and closed.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [this] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = dynamic_cast<CDlgPopMsg *>(widget);
            if (box && box->isVisible()) {
                m_boxes << box->MessageLabel()->GetWindowText();
                box->OnCancel();
            }
        }
    });
    closer.start(50);
    m_tree->Click(PointOf(kBob, CMyTreeCtrl::ZoneFloor));
    closer.stop();
    Service().WaitIdle(0);
    ASSERT_EQ(m_boxes.size(), 1);
    EXPECT_EQ(m_boxes.front(), GetLangString(2245).replace("%d", "1"));
    EXPECT_EQ(Journaled(QLatin1String("AwardSpeak user=1008")), grants);
    EXPECT_EQ(m_list->GetUserState(kBob), 0);
}

TEST_F(UserListTest, ChairsContextPanelMakesAPresenterAndALongTouchOpensIt)
{
    Enter("chair", "chair123", 2);
    const QPoint bob = PointOf(kBob, CMyTreeCtrl::ZoneRow);
    m_tree->TouchEnded(bob, 999);
    EXPECT_FALSE(m_tree->ContextPanel()->isVisible()) << "a click";
    m_tree->TouchEnded(bob, 1000);
    ASSERT_TRUE(m_tree->ContextPanel()->isVisible());
    const std::vector<CButtonCheck *> items = m_tree->ContextPanel()->Items();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front()->text(), GetLangString(1303));
    // The panel's first button: make presenter.
    m_tree->ContextPanel()->PostMessage(WM_POPBUTTON_CLICK, CDlgPopSwitch::kItemCtrlId,
                                        CMyTreeCtrl::CmdPresenter);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetPresenterState(kBob) == 2; }, 10000));
    EXPECT_TRUE(Journaled(QStringLiteral("MakePresenter user=1008 on=1")));
    // Now it offers to take the role back.
    m_tree->TouchEnded(PointOf(kBob, CMyTreeCtrl::ZoneRow), 1000);
    EXPECT_EQ(m_tree->ContextPanel()->Items().front()->text(), GetLangString(2950));
}

// The controller's request map adds its entry to the chair's context panel: a presenter request
// is granted after the question (the participant becomes presenter), a speak request is taken.
TEST_F(UserListTest, ChairsContextPanelOffersARequestEntryAndActsOnIt)
{
    Enter("chair", "chair123", 2);
    auto texts = [&] {
        m_tree->OpenContextPanel(PointOf(kBob, CMyTreeCtrl::ZoneRow));
        QStringList list;
        for (CButtonCheck *button : m_tree->ContextPanel()->Items())
            list << button->text();
        return list;
    };
    EXPECT_FALSE(texts().contains(GetLangString(5420)));
    EXPECT_FALSE(texts().contains(GetLangString(5423)));

    m_frame->SetRequestEntry(kBob, 2);
    QStringList list = texts();
    ASSERT_GE(list.size(), 5);
    EXPECT_EQ(list[4], GetLangString(5423)) << "after the device settings";
    m_tree->RunCommand(CMyTreeCtrl::CmdSpeakRequest);
    EXPECT_EQ(m_frame->GetRequestEntry(kBob), 1);
    list = texts();
    EXPECT_EQ(list[4], GetLangString(5420));
    EXPECT_FALSE(list.contains(GetLangString(5423)));

    // Cancelled: nothing changes. Confirmed: the entry is 3 and Bob becomes presenter.
    m_tree->RunCommand(CMyTreeCtrl::CmdPresenterRequest);
    EXPECT_EQ(m_boxes.last(), GetLangString(5426));
    EXPECT_EQ(m_frame->GetRequestEntry(kBob), 1);
    m_room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned,
                                 QWidget *, bool) {
        m_boxes << text;
        return IDOK;
    });
    m_tree->RunCommand(CMyTreeCtrl::CmdPresenterRequest);
    EXPECT_EQ(m_frame->GetRequestEntry(kBob), 3);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetPresenterState(kBob) == 2; }, 10000));
    EXPECT_TRUE(Journaled(QStringLiteral("MakePresenter user=1008 on=1")));
    list = texts();
    EXPECT_FALSE(list.contains(GetLangString(5420)) || list.contains(GetLangString(5423)));

    // Bob leaves: his entry goes with him.
    Service().Leave(kOpenConf, kBob);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return !m_list->TreeHasUser(kBob); }, 10000));
    EXPECT_EQ(m_frame->GetRequestEntry(kBob), 0);
}

// The context panel's device settings ask the participant for his devices in the room's device
// dialog; its remote assistance asks him for control of his screen and, pressed again,
// withdraws the request. While it is pending, it cannot reach anybody else.
TEST_F(UserListTest, ChairsContextPanelOpensDeviceSettingsAndAsksForRemoteAssistance)
{
    Enter("chair", "chair123", 2);
    auto open = [&](uint16_t userId) {
        m_tree->ContextPanel()->ShowPanel(SW_HIDE);
        m_tree->TouchEnded(PointOf(userId, CMyTreeCtrl::ZoneRow), 1000);
        EXPECT_TRUE(m_tree->ContextPanel()->isVisible());
    };
    auto item = [&](UINT id) -> CButtonCheck * {
        for (CButtonCheck *button : m_tree->ContextPanel()->Items()) {
            if (button->GetState() == id)
                return button;
        }
        return nullptr;
    };
    auto press = [&](UINT id) {
        m_tree->ContextPanel()->PostMessage(WM_POPBUTTON_CLICK, CDlgPopSwitch::kItemCtrlId, id);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    open(kBob);
    ASSERT_NE(item(CMyTreeCtrl::CmdDeviceSettings), nullptr);
    EXPECT_EQ(item(CMyTreeCtrl::CmdDeviceSettings)->text(), GetLangString(1297));
    press(CMyTreeCtrl::CmdDeviceSettings);
    CDlgDevice *device = m_room->GetDeviceDialog();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return device->isVisible(); }, 10000));
    EXPECT_TRUE(device->IsRemote());
    EXPECT_EQ(device->GetTargetId(), kBob);
    const auto asked = Sent(SUBCOMMAND_GETDEVPARAM);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().target, kBob);
    device->hide();

    open(kBob);
    CButtonCheck *assist = item(CMyTreeCtrl::CmdRemoteAssist);
    ASSERT_NE(assist, nullptr);
    EXPECT_EQ(assist->text(), GetLangString(1309));
    EXPECT_TRUE(assist->isEnabled()) << "the loopback's conferences allow remote assistance";
    press(CMyTreeCtrl::CmdRemoteAssist);
    EXPECT_TRUE(m_frame->Conference().State().controlRequestPending);
    auto requests = Sent(SUBCOMMAND_REQUESTCONTROL);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.back().target, kBob);
    EXPECT_EQ(requests.back().data, QByteArray(1, '\x01'));

    // Pending: the entry ends it for Bob and is greyed for Alice.
    open(kAlice);
    EXPECT_EQ(item(CMyTreeCtrl::CmdRemoteAssist)->text(), GetLangString(2422));
    EXPECT_FALSE(item(CMyTreeCtrl::CmdRemoteAssist)->isEnabled());
    open(kBob);
    EXPECT_EQ(item(CMyTreeCtrl::CmdRemoteAssist)->text(), GetLangString(2422));
    ASSERT_TRUE(item(CMyTreeCtrl::CmdRemoteAssist)->isEnabled());
    press(CMyTreeCtrl::CmdRemoteAssist);
    EXPECT_FALSE(m_frame->Conference().State().controlRequestPending);
    requests = Sent(SUBCOMMAND_REQUESTCONTROL);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests.back().data, QByteArray(1, '\x02')) << "the request withdrawn";

    // The own row never offers it, and a command that reaches the controller anyway says why.
    m_boxes.clear();
    EXPECT_FALSE(m_frame->RemoteAssist(m_frame->GetSelfUserId()));
    EXPECT_EQ(m_boxes, QStringList{GetLangString(2470)});
    EXPECT_EQ(Sent(SUBCOMMAND_REQUESTCONTROL).size(), 2u);
}

TEST_F(UserListTest, ChairsRowClickPreviewsAParticipantsVideoBesideThePanel)
{
    Enter("chair", "chair123", 2);
    // The stream server's start has laid the videos out: a later start would lay Alice out
    // again and take her stream from the preview.
    ASSERT_TRUE(WaitVideosShown({kAlice, kBob, kCarol}));
    XMainFrameVideo *video = m_frame->GetVideo();
    ASSERT_NE(video, nullptr);
    m_room->resize(1280, 760);
    m_room->show();
    m_list->show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->isVisible() && m_list->width() > 100; }, 10000));
    // Alice in no video window of the room, Bob in one: shown only once the layout has room
    // for it on screen (sixteen windows).
    video->Sync().CloseVideoWndByMediaId(kAlice);
    video->Sync().UpdateVideoWnd(kBob);
    const int bobAt = video->Layout().IndexOfMediaId(0, kBob);
    ASSERT_GE(bobAt, 0);
    if (bobAt > 0) {
        EXPECT_FALSE(m_frame->IsMediaShown(kBob)) << "held by a window the layout does not show";
    }
    m_room->OnCommand(CQVClientDlg::IdLayoutLast);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_frame->IsMediaShown(kBob); }, 10000));
    ASSERT_FALSE(m_frame->IsMediaShown(kAlice));

    m_tree->Click(PointOf(kAlice, CMyTreeCtrl::ZoneRow));
    EXPECT_EQ(m_frame->GetPreviewMediaId(), kAlice);
    EXPECT_FALSE(m_frame->IsMediaShown(kAlice)) << "the room's video area is left alone";
    auto *preview = dynamic_cast<CDlgVideo *>(m_frame->GetPreviewWindow());
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->isVisible());
    EXPECT_TRUE(preview->isWindow());
    EXPECT_EQ(preview->size(), QSize(Scaled(250), Scaled(150)));
    // The list is docked in the room: the preview's right edge meets its left edge.
    ASSERT_FALSE(m_list->isWindow());
    EXPECT_EQ(preview->geometry().right() + 1, m_list->mapToGlobal(QPoint(0, 0)).x());

    // Her moving picture arrives and changes.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return preview->FrameCount() >= 2; }, 10000));
    const QImage first = preview->grab().toImage();
    const int frames = preview->FrameCount();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return preview->FrameCount() >= frames + 3; }, 10000));
    const QImage second = preview->grab().toImage();
    ASSERT_TRUE(second.save(TestSupport::OutputDir() + "/participant-preview.png"));
    EXPECT_NE(first, second);
    int coloured = 0;
    for (int y = 0; y < second.height(); y += 8)
        for (int x = 0; x < second.width(); x += 8)
            coloured += second.pixelColor(x, y) != second.pixelColor(0, 0) ? 1 : 0;
    EXPECT_GT(coloured, 20) << "a picture, not a plain window";

    // A second click ends the preview and hides the window.
    m_tree->Click(PointOf(kAlice, CMyTreeCtrl::ZoneRow));
    EXPECT_EQ(m_frame->GetPreviewMediaId(), 0);
    EXPECT_FALSE(preview->isVisible());

    // Bob is in a video window already: the tip says so and nothing is previewed.
    m_tree->Click(PointOf(kBob, CMyTreeCtrl::ZoneRow));
    EXPECT_EQ(m_frame->GetPreviewMediaId(), 0);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tree->TipPanel()->isVisible(); }, 10000));
    ASSERT_EQ(m_tree->TipPanel()->Items().size(), 1u);
    EXPECT_EQ(m_tree->TipPanel()->Items().front()->text(), GetLangString(3118));

    // A preview that the room then shows in a video window is released from the preview.
    m_tree->Click(PointOf(kAlice, CMyTreeCtrl::ZoneRow));
    ASSERT_EQ(m_frame->GetPreviewMediaId(), kAlice);
    m_frame->CloseUserVideo(kAlice);
    EXPECT_EQ(m_frame->GetPreviewMediaId(), 0);
    EXPECT_FALSE(preview->isVisible());
}

// The conference manager shows a source beside the panel and stops it: the own broadcast
// channel is never shown there; a shown source is no rotation candidate and is flagged in the
// ordered id list until it is stopped.
TEST_F(UserListTest, ASourceShownBesideThePanelLeavesTheRotationUntilStopped)
{
    Enter("chair", "chair123", 2);
    XMainFrameVideo *video = m_frame->GetVideo();
    ASSERT_NE(video, nullptr);
    video->Sync().CloseVideoWndByMediaId(kAlice);
    CVideoCycleCore *rotation = m_frame->ActiveRotation();
    ASSERT_NE(rotation, nullptr);
    rotation->PushBack(kAlice);
    const auto candidate = [&] {
        const std::vector<uint16_t> ids = rotation->Candidates();
        return std::find(ids.begin(), ids.end(), kAlice) != ids.end();
    };
    ASSERT_TRUE(candidate());

    const uint16_t self = m_frame->GetSelfUserId();
    m_frame->OpenSourceInWindow(uint16_t(self + 7), 0, 123, nullptr);
    EXPECT_EQ(m_frame->GetPreviewMediaId(), 0) << "the own broadcast channel";

    m_frame->OpenSourceInWindow(kAlice, 0, 123, nullptr);
    EXPECT_EQ(m_frame->GetPreviewMediaId(), kAlice);
    EXPECT_TRUE(video->IsShown(kAlice));
    EXPECT_FALSE(candidate());

    m_frame->OpenSourceInWindow(kAlice, 0, 0, nullptr);
    EXPECT_EQ(m_frame->GetPreviewMediaId(), 0);
    EXPECT_FALSE(video->IsShown(kAlice));
    EXPECT_TRUE(candidate());
    EXPECT_FALSE(m_frame->GetPreviewWindow()->isVisible());

    // Broadcasting the previewed channel from the panel ends the preview first.
    m_list->OnUserFlags(kAlice, 0);
    m_frame->OpenSourceInWindow(kAlice, 0, 123, nullptr);
    ASSERT_EQ(m_frame->GetPreviewMediaId(), kAlice);
    m_tree->SetTargetUser(kAlice);
    m_tree->RunCommand(CMyTreeCtrl::CmdBroadcastFirst);
    EXPECT_EQ(m_frame->GetPreviewMediaId(), 0);
    EXPECT_TRUE(Journaled(QStringLiteral("CsSlot22 media=%1 on=1").arg(kAlice)));
}

TEST_F(UserListTest, ScreenshotOfTheRoomShowsDepartmentsCountsIconsAndSpeakers)
{
    Enter("chair", "chair123", 2);
    Service().GrantFloor(kOpenConf, kAlice);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->GetUserState(kAlice) == 2; }, 10000));
    m_room->resize(1280, 760);
    m_list->show();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->isVisible() && m_list->width() > 100; }, 10000));
    const QString path = TestSupport::OutputDir() + "/participant-panel.png";
    const QImage shot = m_room->grab().toImage();
    ASSERT_TRUE(shot.save(path));
    const QImage panel = m_list->grab().toImage();
    ASSERT_TRUE(panel.save(TestSupport::OutputDir() + "/participant-panel-only.png"));

    // The speakers pane lists Alice, and the main tree's rows are where the panel draws them.
    EXPECT_EQ(SpeakerIds(), std::vector<uint16_t>{kAlice});
    ASSERT_TRUE(m_list->SpeakersTree()->isVisible());
    // (The trees sit in skinned scroll frames: their places in the panel.)
    const QRect mainTree(m_list->MainTree()->mapTo(m_list, QPoint(0, 0)),
                         m_list->MainTree()->size());
    const QRect speakers(m_list->SpeakersTree()->mapTo(m_list, QPoint(0, 0)),
                         m_list->SpeakersTree()->size());
    EXPECT_LT(speakers.bottom(), mainTree.top());
    // A department row shows its expanded icon, a participant row his status icon: both are
    // drawn from the skin at their places.
    const std::vector<Node *> rows = m_tree->Model().VisibleNodes();
    ASSERT_GE(rows.size(), 5u);
    const QImage tree = m_tree->viewport()->grab().toImage();
    int departments = 0;
    for (size_t i = 0; i < rows.size() && i < 6; ++i) {
        const QRect row = m_tree->RowRect(int(i));
        const int iconX = int(6.4 * g_fExchangePW) + (rows[i]->Depth() - 1) * Scaled(10);
        const QRect icon(iconX, row.center().y() - Scaled(7), Scaled(14), Scaled(14));
        bool drawn = false;
        for (int x = icon.left(); x <= icon.right() && !drawn; ++x)
            for (int y = icon.top(); y <= icon.bottom() && !drawn; ++y)
                drawn = tree.pixelColor(x, y) != QColor(0xF3, 0xF3, 0xF3);
        EXPECT_TRUE(drawn) << "row " << i;
        departments += rows[i]->isDepartment ? 1 : 0;
    }
    EXPECT_GE(departments, 2);
    // The speaker's word in the pane is drawn in the name colour (speaking).
    const QImage pane = m_list->SpeakersTree()->viewport()->grab().toImage();
    const QRect word = m_list->SpeakersTree()->ButtonRect(CMyTreeCtrl::ZoneBroadcast,
                                                          m_list->SpeakersTree()->RowRect(0));
    bool inked = false;
    for (int x = word.left(); x <= word.right() && !inked; ++x)
        for (int y = word.top(); y <= word.bottom() && !inked; ++y)
            inked = pane.pixelColor(x, y) != QColor(0xF3, 0xF3, 0xF3);
    EXPECT_TRUE(inked);
}

} // namespace
