// The participant trees on screen and the participant panel around them, with a fake
// controller: the button images by state at scale 1 and 2, hover zones that lie on the drawn
// buttons, the click and the long touch, the search row, the find box and the speakers pane.
#include "support/FakeUserTreeHost.h"
#include "support/LookSettings.h"

#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "foundation/FoundationConstants.h"
#include "room/DlgFindCase.h"
#include "room/DlgUserList.h"
#include "room/MyTreeCtrl.h"
#include "support/TextFit.h"
#include "ui/ButtonCheck.h"
#include "ui/DlgPopSwitch.h"
#include "ui/QVTabButtonGDI.h"
#include "ui/ToolkitMessages.h"
#include "ui/TransparentStatic.h"

#include <QLineEdit>
#include <QPainter>
#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <set>

namespace {

using Node = CParticipantTree::Node;

// The event goes through sendEvent, so the widget's handler has finished when this returns and a
// test can read the hover zone at once. The real cursor stays where it is.
void MouseMove(QWidget *widget, const QPoint &at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Lets the event loop run for a while.
void Wait(int ms)
{
    // The clock ends the wait; the extra second is only WaitFor's limit. For 300 the limit is
    // 1300, so the predicate turns true first.
    QElapsedTimer timer;
    timer.start();
    TestSupport::WaitFor([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

// Sets the global display scale for its lifetime and puts the former one back. The image cache is
// emptied at both ends, so that a picture loaded under one scale is not served under another.
// Guards must end in the reverse order of their making, since each remembers the scale it found.
class ScaleGuard
{
public:
    explicit ScaleGuard(double scale) : m_old(g_fExchangePW)
    {
        g_fExchangePW = scale;
        CConfigManger::Instance().ClearImageCache();
    }
    ~ScaleGuard()
    {
        g_fExchangePW = m_old;
        CConfigManger::Instance().ClearImageCache();
    }

private:
    double m_old;
};

// A participant with one channel and its video bit set; kind 1 means that he is not present. The
// ids used here lie 8 apart, which leaves room for the channels' ids, the user's id plus the
// channel's index: user 16 has 16, 17 and 18.
ParticipantItem User(uint16_t id, const QString &name)
{
    ParticipantItem user;
    user.userId = id;
    user.name = name;
    user.kind = 1;
    user.audio = 1;
    user.videoBits = 0x01;
    user.channelCount = 1;
    return user;
}

// Holds one tree with its fake host and the scale it is drawn at. Members are destroyed last to
// first, so the tree goes before the scale guard, the host and the preview window that the host
// points to.
class TreeCtrlTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
    }

    // The scale must be set first, because Scaled() gives the sizes by it. To call this twice in a
    // test, reset m_tree and then m_scale before: otherwise the new guard is made while the old
    // one lives, and the old one's end puts the first scale back over the new.
    void MakeTree(double scale)
    {
        m_scale = std::make_unique<ScaleGuard>(scale);
        m_tree = std::make_unique<CMyTreeCtrl>(CParticipantTree::MainTree, nullptr);
        m_host.preview = &m_preview;
        m_tree->SetHost(&m_host);
        m_tree->resize(Scaled(320), Scaled(36) * 4);
        m_tree->show();
        m_tree->CreatePanels();
    }

    // The picture of the row's button of a zone, and the picture that the image must give.
    QImage Drawn(int row, uint8_t zone)
    {
        // Rebuild comes before the grab so that the model's current rows are laid out. It has to
        // keep the node and its hoverZone, which the caller may have set just before.
        m_tree->Rebuild();
        const QImage shot = m_tree->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect button = m_tree->ButtonRect(zone, m_tree->RowRect(row));
        const QRect rowRect = m_tree->RowRect(row);
        // The zone's rectangle gives only the left edge; the picture is 22 by 24 and centred in
        // the row's height. In a row 36 high at scale 1 it starts (36 - 24) / 2 = 6 below the
        // row's top.
        const QRect target(button.left(), rowRect.top() + (rowRect.height() - Scaled(24)) / 2,
                           Scaled(22), Scaled(24));
        return shot.copy(target);
    }
    // Paints the skin image over the row's background, stretched to the button's size. With no
    // image the plain background remains, which the hover test asks for with id 0 to show that
    // something was drawn.
    static QImage Expected(unsigned imageId, const QColor &background)
    {
        QImage expected(Scaled(22), Scaled(24), QImage::Format_RGB32);
        expected.fill(background);
        QPainter painter(&expected);
        // These come at one resolution only; the others have their high-DPI variant.
        static const std::set<unsigned> plain{1176, 1178, 870, 874, 894, 896, 898, 900};
        const QImage *image = plain.count(imageId)
                                  ? CConfigManger::Instance().LoadPNG(imageId)
                                  : CConfigManger::Instance().LoadPNGForDpi(imageId);
        if (image)
            painter.drawImage(expected.rect(), *image);
        return expected;
    }

    QWidget m_preview;   // the controller's preview window the row click needs
    FakeUserTreeHost m_host;
    std::unique_ptr<ScaleGuard> m_scale;
    std::unique_ptr<CMyTreeCtrl> m_tree;
};

// ---- Drawing -----------------------------------------------------------------------------------

struct ButtonCase
{
    const char *what;
    // For presenter, 2 is the role itself and 1 a place in the queue; for speak, 2 is the floor
    // and 1 a request for it. broadcast has one bit for each channel, so 0x02 is the second one.
    uint8_t presenter, speak, broadcast, channels;
    // Zone the mouse is over, 0 for a row that is not pointed at.
    uint8_t hoverZone;
    uint8_t zone;
    unsigned image;
};

class ButtonImages : public TreeCtrlTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(ButtonImages, EachStateDrawsItsSkinImageInItsButton)
{
    m_host.privileged = true;
    m_host.self = 8;
    MakeTree(GetParam());
    const ButtonCase cases[] = {
        {"presenter", 2, 0, 0, 1, 0, CMyTreeCtrl::ZonePresenter, 1012},
        {"presenter hovered", 2, 0, 0, 1, CMyTreeCtrl::ZonePresenter, CMyTreeCtrl::ZonePresenter, 1014},
        {"in the queue", 1, 0, 0, 1, 0, CMyTreeCtrl::ZonePresenter, 1016},
        {"idle, button hovered", 0, 0, 0, 1, CMyTreeCtrl::ZonePresenter, CMyTreeCtrl::ZonePresenter, 1022},
        {"idle, row hovered", 0, 0, 0, 1, CMyTreeCtrl::ZoneRow, CMyTreeCtrl::ZonePresenter, 1020},
        {"speaking", 0, 2, 0, 1, 0, CMyTreeCtrl::ZoneFloor, 882},
        {"speaking hovered", 0, 2, 0, 1, CMyTreeCtrl::ZoneFloor, CMyTreeCtrl::ZoneFloor, 884},
        {"asks to speak", 0, 1, 0, 1, 0, CMyTreeCtrl::ZoneFloor, 898},
        {"floor idle, row hovered", 0, 0, 0, 1, CMyTreeCtrl::ZoneRow, CMyTreeCtrl::ZoneFloor, 894},
        {"floor idle, button hovered", 0, 0, 0, 1, CMyTreeCtrl::ZoneFloor, CMyTreeCtrl::ZoneFloor, 896},
        {"one channel broadcast", 0, 0, 0x01, 1, 0, CMyTreeCtrl::ZoneBroadcast, 846},
        {"one channel not broadcast, hovered", 0, 0, 0, 1, CMyTreeCtrl::ZoneBroadcast,
         CMyTreeCtrl::ZoneBroadcast, 904},
        {"three channels, none broadcast", 0, 0, 0, 3, 0, CMyTreeCtrl::ZoneBroadcast, 1176},
        {"three channels, one broadcast", 0, 0, 0x02, 3, 0, CMyTreeCtrl::ZoneBroadcast, 1178},
    };
    for (const ButtonCase &c : cases) {
        m_tree->Model().Clear();
        ParticipantItem user = User(16, "Ann");
        user.presenter = c.presenter;
        user.speak = c.speak;
        user.broadcastBits = c.broadcast;
        user.channelCount = c.channels;
        // Three channels have video in every case; channelCount decides whether the row draws the
        // one-channel or the several-channel images. Broadcast bit 0x02 with a count of 3 gives
        // 1178, bit 0x01 with a count of 1 gives 846.
        user.videoBits = 0x07;
        Node *node = m_tree->Model().AddUser(user, nullptr);
        m_tree->Rebuild();
        node->hoverZone = c.hoverZone;
        // A row that is pointed at in any zone has the darker background, so the expected picture
        // must be filled with the matching one.
        const QColor background = c.hoverZone ? QColor(0xEE, 0xEE, 0xEE) : QColor(0xF3, 0xF3, 0xF3);
        EXPECT_EQ(Drawn(0, c.zone), Expected(c.image, background)) << c.what << " at " << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ButtonImages, ::testing::Values(1.0, 2.0));

// Takes each button's centre from ButtonRect(), moves the mouse there and expects the same zone in
// the model, so layout, hit test and drawing have to agree.
TEST_F(TreeCtrlTest, HoverZonesLieOnTheDrawnButtonsForAPrivilegedUserOnly)
{
    m_host.privileged = true;
    MakeTree(1.0);
    m_tree->Model().AddUser(User(16, "Ann"), nullptr);
    m_tree->Rebuild();
    const QRect row = m_tree->RowRect(0);
    for (uint8_t zone : {CMyTreeCtrl::ZoneBroadcast, CMyTreeCtrl::ZoneFloor, CMyTreeCtrl::ZonePresenter}) {
        const QRect button = m_tree->ButtonRect(zone, row);
        MouseMove(m_tree->viewport(), button.center());
        EXPECT_EQ(m_tree->Model().FindUser(16)->hoverZone, zone);
        // The hovered button shows an image where the zone is.
        const QImage drawn = Drawn(0, zone);
        EXPECT_NE(drawn, Expected(0, QColor(0xEE, 0xEE, 0xEE))) << int(zone);
    }
    MouseMove(m_tree->viewport(), QPoint(Scaled(60), row.center().y()));
    EXPECT_EQ(m_tree->Model().FindUser(16)->hoverZone, CMyTreeCtrl::ZoneRow);
    // ZoneAt() asks the host anew: the point that gave ZoneFloor above now counts as the plain
    // row.
    m_host.privileged = false;
    EXPECT_EQ(m_tree->ZoneAt(m_tree->ButtonRect(CMyTreeCtrl::ZoneFloor, row).center()),
              CMyTreeCtrl::ZoneRow);
}

// The speakers pane's word beside a participant says his state; on a row that a privileged user
// points at, it says what a click there does (the floor and presenter commands grant a floor
// request or a queued presenter and take back a floor or a presenter's role).
TEST_F(TreeCtrlTest, TheSpeakersPaneSaysTheStateAndOnHoverWhatAClickDoes)
{
    struct Case
    {
        const char *what;
        uint8_t presenter, speak;
        const char *normal, *hovered;
    };
    const Case cases[] = {
        {"presenter", 2, 0, "Presenter", "Revoke Presenter"},
        {"queued presenter", 1, 0, "Waiting to Present", "Make Presenter"},
        {"speaking", 0, 2, "Speaking", "Take the Floor Back"},
        {"asking to speak", 0, 1, "Asks to Speak", "Allow to Speak"},
    };
    const LookSettings english(1, 1.0);
    m_host.privileged = true;
    CMyTreeCtrl tree(CParticipantTree::SpeakersTree, nullptr);
    tree.SetHost(&m_host);
    tree.resize(Scaled(320), Scaled(36) * 4);
    tree.show();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ParticipantItem ann = User(16, "Ann");
        ann.presenter = c.presenter;
        ann.speak = c.speak;
        // Clearing drops the node that the last case left hovered. The new one starts without
        // hover, so the normal word can be read before the mouse moves again.
        tree.Model().Clear();
        tree.Model().AddSpeaker(ann);
        tree.Rebuild();
        // The row draws two texts, the name and then the word. Any other number gives an empty
        // string, which matches no expected word.
        const auto word = [&] {
            const std::vector<CMyTreeCtrl::DrawnText> texts = tree.DrawnTexts();
            return texts.size() == 2 ? texts[1].whole : QString();
        };
        EXPECT_EQ(word(), QLatin1String(c.normal));
        const QRect row = tree.RowRect(0);
        MouseMove(tree.viewport(), tree.ButtonRect(CMyTreeCtrl::ZoneBroadcast, row).center());
        EXPECT_EQ(word(), QLatin1String(c.hovered));
    }
}

TEST_F(TreeCtrlTest, OwnRowReadsMeAndDepartmentRowsCountTheirParticipants)
{
    m_host.self = 8;
    MakeTree(1.0);
    DepartmentItem sales;
    sales.value = 2;
    sales.key = 12;
    sales.name = "Sales";
    sales.top = true;
    Node *department = m_tree->Model().AddDepartment(sales);
    m_tree->Model().SetSelfUser(8);
    m_tree->Model().AddUser(User(8, "Me"), nullptr);
    m_tree->Model().AddUser(User(16, "Ann"), department);
    m_tree->Rebuild();
    EXPECT_EQ(m_tree->Model().DepartmentText(department), "Sales(1)");
    // Department rows collapse on a click.
    const std::vector<Node *> rows = m_tree->Model().VisibleNodes();
    ASSERT_EQ(rows.size(), 3u);
    // Row 1 is the department, after the own user at the top. Collapsing it hides Ann, which takes
    // the visible rows from 3 to 2.
    m_tree->Click(m_tree->RowRect(1).center());
    EXPECT_EQ(m_tree->Model().VisibleNodes().size(), 2u);
}

// ---- Touch, context panel, tips --------------------------------------------------------------

TEST_F(TreeCtrlTest, LongTouchOfASecondOpensTheContextPanelAndAShorterOneClicks)
{
    m_host.privileged = true;
    MakeTree(1.0);
    ParticipantItem user = User(16, "Ann");
    user.channelCount = 0;
    user.videoBits = 0;
    m_tree->Model().AddUser(user, nullptr);
    m_tree->Rebuild();
    const QPoint at(Scaled(60), m_tree->RowRect(0).center().y());
    // 999 ms is the longest touch that still counts as a click, 1000 ms the shortest that opens
    // the panel.
    m_tree->TouchEnded(at, 999);
    EXPECT_FALSE(m_tree->ContextPanel()->isVisible());
    EXPECT_TRUE(m_tree->IsTimerRunning(CMyTreeCtrl::kTimerTip)) << "a click on the row: the tip";
    m_tree->TouchEnded(at, 1000);
    EXPECT_TRUE(m_tree->ContextPanel()->isVisible());
    EXPECT_EQ(m_tree->TargetUser(), 16);
}

// Compares the panel's items in order, with text and enabled state, for participants in different
// states. The first item, for example, is 2950 for Ann and Bob, who hold the presenter's role, and
// 1303 for the own user and Cid, who do not.
TEST_F(TreeCtrlTest, ContextPanelOffersTheChairsCommandsWithTextsByState)
{
    m_host.privileged = true;
    m_host.chairKind = true;
    m_host.self = 8;
    MakeTree(1.0);
    ParticipantItem speaking = User(16, "Ann");
    speaking.kind = 0;   // present
    speaking.speak = 2;
    speaking.presenter = 2;
    m_tree->Model().AddUser(speaking, nullptr);
    m_tree->Model().AddUser(User(8, "Me"), nullptr);
    m_tree->Rebuild();
    // Finds a participant's row among the visible nodes, as adding users can move the rows. It
    // gives -1 when he is not visible, which the test rules out before it opens a panel there.
    auto rowOf = [&](uint16_t id) {
        const auto nodes = m_tree->Model().VisibleNodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (!nodes[i]->isDepartment && nodes[i]->user.userId == id)
                return int(i);
        }
        return -1;
    };
    // Opens the panel on a row and returns its items' texts, with " (off)" added to the disabled
    // ones, so one comparison covers text, order and state.
    auto texts = [&](int row) {
        m_tree->OpenContextPanel(m_tree->RowRect(row).center());
        QStringList out;
        for (CButtonCheck *button : m_tree->ContextPanel()->Items())
            out << button->text() + (button->isEnabled() ? "" : " (off)");
        return out;
    };
    m_host.shown = {16};
    // Ann: the controller assists her now; the own user: assistance is not for him.
    const int ann = m_tree->Model().VisibleNodes()[0]->user.userId == 16 ? 0 : 1;
    m_host.assist = {true, true};
    EXPECT_EQ(texts(ann), (QStringList{GetLangString(2950), GetLangString(2785),
                                       GetLangString(2788), GetLangString(1297),
                                       GetLangString(2422), GetLangString(1321)}));
    m_tree->ContextPanel()->ShowPanel(SW_HIDE);
    m_host.assist = {false, false};
    // There are two rows at this point, so 1 - ann is the own user's. His last two items keep
    // their places but are disabled.
    EXPECT_EQ(texts(1 - ann), (QStringList{GetLangString(1303), GetLangString(1300),
                                           GetLangString(1315), GetLangString(1297),
                                           GetLangString(1309) + " (off)",
                                           GetLangString(1321) + " (off)"}));

    // A presenter who is not present: his role and his devices only. One who is neither
    // present nor presenter gets the whole panel; the chair may ask him to leave.
    m_tree->ContextPanel()->ShowPanel(SW_HIDE);
    ParticipantItem away = User(24, "Bob");
    away.presenter = 2;
    m_tree->Model().AddUser(away, nullptr);
    m_tree->Model().AddUser(User(32, "Cid"), nullptr);
    m_tree->Rebuild();
    ASSERT_GE(rowOf(24), 0);
    EXPECT_EQ(texts(rowOf(24)), (QStringList{GetLangString(2950), GetLangString(1297)}));
    // No row of its plate shows highlighted: the plate's picture had a band of the accent
    // colour, which showed as an empty highlighted first row.
    const QImage plate = m_tree->ContextPanel()->Surface().Layer().convertToFormat(
        QImage::Format_ARGB32);
    int accent = 0;
    for (int y = 0; y < plate.height(); ++y) {
        for (int x = 0; x < plate.width(); ++x) {
            const QRgb p = plate.pixel(x, y);
            // Counts nearly opaque pixels whose blue exceeds their red by more than 80. Red 0 with
            // blue 215 counts, while a grey, with red equal to blue, does not; a single such pixel
            // fails the test.
            accent += qAlpha(p) > 200 && qBlue(p) - qRed(p) > 80 ? 1 : 0;
        }
    }
    EXPECT_EQ(accent, 0);
    m_tree->ContextPanel()->ShowPanel(SW_HIDE);
    ASSERT_GE(rowOf(32), 0);
    const QStringList plain = texts(rowOf(32));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(plain.first(), GetLangString(1303));
    EXPECT_EQ(plain.last(), GetLangString(1321));
    // A presenter holds no chair kind: he may not remove anybody.
    m_tree->ContextPanel()->ShowPanel(SW_HIDE);
    m_host.chairKind = false;
    EXPECT_EQ(texts(rowOf(32)).last(), GetLangString(1321) + " (off)");
    // Not privileged: no panel.
    m_tree->ContextPanel()->ShowPanel(SW_HIDE);
    m_host.privileged = false;
    // The panel was hidden just before, so its staying hidden shows that the opening was refused.
    m_tree->OpenContextPanel(m_tree->RowRect(0).center());
    EXPECT_FALSE(m_tree->ContextPanel()->isVisible());
}

// Every item of the chair's context panel shows whole ("Give the Floor" and "Remove from
// Conference" were cut), in English and traditional Chinese at both scales.
TEST_F(TreeCtrlTest, ContextPanelItemsShowWhole)
{
    m_host.privileged = true;
    m_host.self = 8;
    CConfigManger &config = CConfigManger::Instance();
    const int language = config.GetUiValue();
    for (const int index : {1, 2}) {
        for (const double scale : {1.0, 2.0}) {
            // The language comes before MakeTree(), which creates the panels whose texts are
            // measured.
            config.SetLanguage(index);
            // Tree first, then guard: the old scale is back before MakeTree() sets the next one,
            // so no guard ends while a newer one holds the scale.
            m_tree.reset();
            m_scale.reset();
            MakeTree(scale);
            // Fonts are made again once the new scale is in force, and once more after the loop
            // when the old one is back; fonts left from another scale would spoil the measured
            // widths.
            InitDefaultFonts(kDefaultFontFace.toString());
            m_tree->Model().AddUser(User(16, "Ann"), nullptr);
            m_tree->Rebuild();
            m_tree->OpenContextPanel(m_tree->RowRect(0).center());
            ASSERT_TRUE(m_tree->ContextPanel()->isVisible());
            const QStringList cuts = TextFit::CutTexts(m_tree->ContextPanel());
            EXPECT_TRUE(cuts.isEmpty()) << index << " " << scale << "\n"
                                        << qPrintable(cuts.join(u'\n'));
            m_tree->ContextPanel()->ShowPanel(SW_HIDE);
        }
    }
    config.SetLanguage(language);
    m_tree.reset();
    m_scale.reset();
    InitDefaultFonts(kDefaultFontFace.toString());
}

// Follows a click to its results: a panel of channels, a tip for a chosen channel that is already
// shown, and a tip alone when there is nothing left to choose.
TEST_F(TreeCtrlTest, ARowWithSeveralChannelsOffersThoseNotBroadcastForThePreview)
{
    m_host.privileged = true;
    MakeTree(1.0);
    ParticipantItem user = User(16, "Ann");
    user.channelCount = 3;
    user.videoBits = 0x07;
    m_tree->Model().AddUser(user, nullptr);
    // 17 is 16 + 1, the second of the channels 16 to 18, so the panel is left with the first and
    // the third.
    m_tree->Model().SetBroadcast(17, true);
    m_tree->Rebuild();
    const QPoint at(Scaled(60), m_tree->RowRect(0).center().y());
    m_tree->Click(at);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tree->VideoPanel()->isVisible(); }, 10000));
    QStringList texts;
    for (CButtonCheck *button : m_tree->VideoPanel()->Items())
        texts << button->text();
    EXPECT_EQ(texts, (QStringList{GetLangString(3154) + "1", GetLangString(3154) + "3"}));
    // Channel 3 is in a video window already: choosing it in the panel gives that tip.
    m_host.shown = {18};
    // Stands for a click on the panel's button. The last argument is the channel's number counted
    // from 1, so 3 means channel id 18.
    m_tree->VideoPanel()->PostMessage(WM_POPBUTTON_CLICK, CDlgPopSwitch::kItemCtrlId, 3);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tree->TipsShown() == 1; }, 10000));
    EXPECT_FALSE(m_tree->VideoPanel()->isVisible());
    EXPECT_EQ(m_tree->TipPanel()->Items().front()->text(), GetLangString(3118));

    // Every channel broadcast: no panel, the tip that they are shown already.
    ParticipantItem bob = User(24, "Bob");
    bob.channelCount = 2;
    bob.videoBits = 0x03;
    m_tree->Model().AddUser(bob, nullptr);
    m_tree->Model().SetBroadcast(24, true);
    m_tree->Model().SetBroadcast(25, true);
    m_tree->Rebuild();
    m_tree->Click(QPoint(Scaled(60), m_tree->RowRect(1).center().y()));
    ASSERT_EQ(m_tree->TargetUser(), 24);
    // The tip for Ann came just before, yet this one is not held back: the five-second limit goes
    // by participant.
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tree->TipsShown() == 2; }, 10000));
    EXPECT_FALSE(m_tree->VideoPanel()->isVisible());
    EXPECT_EQ(m_tree->TipPanel()->Items().front()->text(), GetLangString(3118));
}

TEST_F(TreeCtrlTest, ATipForTheSameParticipantShowsOnceInFiveSeconds)
{
    MakeTree(1.0);
    m_host.self = 16;
    ParticipantItem user = User(16, "Ann");
    user.channelCount = 0;
    m_tree->Model().AddUser(user, nullptr);
    m_tree->Rebuild();
    const QPoint at(Scaled(60), m_tree->RowRect(0).center().y());
    m_tree->Click(at);
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_tree->TipsShown() == 1; }, 10000));
    // The second click falls within the five seconds. The wait gives its tip time to come, so the
    // count staying at 1 means that it was held back.
    m_tree->Click(at);
    Wait(300);
    EXPECT_EQ(m_tree->TipsShown(), 1);
}

// A participant who is no chair clicks another's row: he is answered about that one's video
// (here that he has none), as he is on his own row; the row's buttons stay the chair's.
TEST_F(TreeCtrlTest, AParticipantsClickOnAnothersRowAsksForHisVideo)
{
    m_host.privileged = false;
    m_host.self = 8;
    MakeTree(1.0);
    ParticipantItem other = User(16, "Ann");
    other.channelCount = 0;
    other.videoBits = 0;
    m_tree->Model().AddUser(other, nullptr);
    m_tree->Rebuild();
    m_tree->Click(QPoint(Scaled(60), m_tree->RowRect(0).center().y()));
    EXPECT_EQ(m_tree->TargetUser(), 16);
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_tree->TipsShown() == 1; }, 10000));
    EXPECT_EQ(m_tree->TipPanel()->Items().front()->text(), GetLangString(3148));
}

// ---- The panel ---------------------------------------------------------------------------------

ST_USER_ITEM_DEPT Record(uint16_t id, const char16_t *name, uint32_t key)
{
    // Zeroed first, so the fields not set below are 0 and a name shorter than 32 units ends in a
    // zero.
    ST_USER_ITEM_DEPT record{};
    record.userId = id;
    for (int i = 0; name[i] && i < 32; ++i)
        record.name[i] = name[i];
    record.kind = 1;
    // This value is the department's key: 12 finds Sales, while 99 finds none and the user goes to
    // the top.
    record.sortValue = key;
    record.request82 = 1;
    record.channels = 1;
    record.channelCount = 1;
    return record;
}

// Puts the whole panel on the tree fixture's host, without MakeTree(). The list belongs to the
// derived class and so is destroyed before the host it points to.
class UserListPanelTest : public TreeCtrlTest
{
protected:
    // The own id must be known before users are added, as the own user gets a second row, and the
    // department must be there before the records that carry its key.
    void SetUp() override
    {
        m_host.self = 8;
        m_list = std::make_unique<CDlgUserList>(nullptr);
        m_list->SetHost(&m_host);
        m_list->resize(Scaled(320), Scaled(600));
        m_list->show();
        DepartmentItem sales;
        sales.value = 2;
        sales.key = 12;
        sales.name = "Sales";
        sales.top = true;
        m_list->AddDepartment(sales);
        ASSERT_TRUE(m_list->AddUser(Record(8, u"Me", 12)));
        ASSERT_TRUE(m_list->AddUser(Record(16, u"Anna", 12)));
        ASSERT_TRUE(m_list->AddUser(Record(24, u"Hannah", 99)));
    }
    std::unique_ptr<CDlgUserList> m_list;
};

// Me and Anna carry key 12, so Sales counts 2; the own user's second row at the top does not add
// to it. After Anna leaves the count is 1.
TEST_F(UserListPanelTest, UsersGoUnderTheirDepartmentTheOwnUserAlsoOnTopAndOnlyOnce)
{
    const CParticipantTree &model = m_list->MainTree()->Model();
    EXPECT_FALSE(m_list->AddUser(Record(16, u"Anna", 12))) << "listed already";
    EXPECT_EQ(model.UserNodes(8).size(), 2u);
    EXPECT_EQ(model.TopNodes().front()->user.userId, 8);
    EXPECT_EQ(model.DepartmentText(model.FindDepartment(12)), "Sales(2)");
    // No department: at the top.
    EXPECT_EQ(model.FindUser(24)->parent->Depth(), 0);
    // The title shows the number the caller sets, not a count of the rows: the batch test ends
    // with 41 in the title and 42 users listed.
    m_list->SetUserCount(3);
    EXPECT_EQ(m_list->TitleText(), GetLangString(2821) + "(3)");
    m_list->OnUserLeave(16);
    EXPECT_EQ(model.DepartmentText(model.FindDepartment(12)), "Sales(1)");
    EXPECT_FALSE(m_list->TreeHasUser(16));
}

// Participants that come and go in a batch (a drain of many commands) leave the panel as one
// by one would: the title's count and the tree's scroll range are set at the batch's end, and
// the models are up to date inside it.
TEST_F(UserListPanelTest, BatchedChangesShowAtTheBatchEnd)
{
    // The panel's title label: the one that shows "title(count)".
    const CTransparentStatic *title = nullptr;
    for (const QWidget *child : m_list->findChildren<QWidget *>()) {
        const auto *label = dynamic_cast<const CTransparentStatic *>(child);
        if (label && label->GetWindowText().startsWith(GetLangString(2821) + "("))
            title = label;
    }
    ASSERT_NE(title, nullptr);
    const QString before = title->GetWindowText();
    const QScrollBar *bar = m_list->MainTree()->verticalScrollBar();
    m_list->BeginBatch();
    // Batches nest: two openings need two ends before the title and the scroll range change.
    m_list->BeginBatch();
    for (uint16_t id = 32; id < 32 + 8 * 40; id += 8)
        ASSERT_TRUE(m_list->AddUser(Record(id, u"Guest", 12)));
    m_list->OnUserLeave(16);
    m_list->SetUserCount(42);
    EXPECT_TRUE(m_list->TreeHasUser(32 + 8 * 39));
    m_list->EndBatch();
    EXPECT_EQ(title->GetWindowText(), before) << "the outer pair is still open";
    EXPECT_EQ(bar->maximum(), 0);
    m_list->EndBatch();

    EXPECT_EQ(title->GetWindowText(), GetLangString(2821) + "(42)");
    // 44 rows: the own user at the top, Sales with Me and the 40 guests, and Hannah. The scroll
    // range is their height less the viewport's.
    const int rows = int(m_list->MainTree()->Model().VisibleNodes().size());
    const QWidget *view = m_list->MainTree()->viewport();
    EXPECT_EQ(bar->maximum(), std::max(0, rows * Scaled(CMyTreeCtrl::kRowHeight) - view->height()));
    EXPECT_GT(bar->maximum(), 0);
    m_list->EndBatch();   // one too many: harmless
    // The title follows at once, so the surplus EndBatch() left the panel outside of any batch.
    m_list->SetUserCount(41);
    EXPECT_EQ(title->GetWindowText(), GetLangString(2821) + "(41)");
}

TEST_F(UserListPanelTest, SearchRunsAQuarterSecondAfterTheLastChangeAndEmptyingLeavesIt)
{
    m_list->ToggleSearchRow();
    // Setting the text starts the timer; the search becomes active when it runs out, so right
    // after the change the main tree is still in use.
    m_list->SearchEdit()->setText("ann");
    EXPECT_TRUE(m_list->IsTimerRunning(CDlgUserList::kTimerSearch));
    EXPECT_FALSE(m_list->IsSearchActive());
    ASSERT_TRUE(TestSupport::WaitFor([&] { return m_list->IsSearchActive(); }, 10000));
    EXPECT_TRUE(m_list->SearchTree()->isVisible());
    EXPECT_FALSE(m_list->MainTree()->isVisible());
    std::vector<uint16_t> found;
    for (const auto &node : m_list->SearchTree()->Model().TopNodes())
        found.push_back(node->user.userId);
    // The match ignores case and may lie inside the name: "ann" is found in Anna and in Hannah.
    EXPECT_EQ(found, (std::vector<uint16_t>{16, 24}));
    m_list->SearchEdit()->clear();
    EXPECT_FALSE(m_list->IsSearchActive());
    EXPECT_TRUE(m_list->MainTree()->isVisible());
}

TEST_F(UserListPanelTest, FindBoxReportsItsThreeChoicesOnceItsOwnerIsSet)
{
    CDlgFindCase box(nullptr);
    box.Create();
    box.ClickRow(CDlgFindCase::IdPresenter); // no owner: nothing happens
    box.SetOwnerWindow(m_list.get());
    const struct
    {
        int row;
        unsigned text;
    } cases[] = {{CDlgFindCase::IdPresenter, 2812},
                 {CDlgFindCase::IdAdministrator, 511},
                 {CDlgFindCase::IdSpeakingRight, 2824}};
    // A choice writes its word into the panel's search box, the same one that the user types in.
    for (const auto &c : cases) {
        box.ClickRow(c.row);
        EXPECT_EQ(m_list->SearchEdit()->text(), GetLangString(c.text));
    }
}

TEST_F(UserListPanelTest, SpeakersPaneListsPresenterAndSpeakersAndCollapses)
{
    m_list->OnUserStateChanged(24, 2);
    m_list->OnLeadingStatus(16, 2);
    std::vector<uint16_t> order;
    for (const auto &node : m_list->SpeakersTree()->Model().TopNodes())
        order.push_back(node->user.userId);
    EXPECT_EQ(order, (std::vector<uint16_t>{16, 24}));
    m_list->OnUserStateChanged(24, 0);
    EXPECT_EQ(m_list->SpeakersTree()->Model().TopNodes().size(), 1u);
    EXPECT_TRUE(m_list->SpeakersTree()->isVisible());
    // The tree lies under the pane, so collapsing the pane must move the tree's top up. The
    // position is taken in the panel's coordinates, whatever parents lie between.
    const int treeTop = m_list->MainTree()->mapTo(m_list.get(), QPoint(0, 0)).y();
    m_list->ToggleSpeakersPane();
    EXPECT_FALSE(m_list->SpeakersTree()->isVisible());
    EXPECT_LT(m_list->MainTree()->mapTo(m_list.get(), QPoint(0, 0)).y(), treeTop);
}

TEST_F(UserListPanelTest, ChatNewsLightsTheChatTabOnlyWhileTheUsersPageIsShown)
{
    // News lights the dot while the chat is out of sight. Showing the chat page puts it out, and
    // news that comes while that page is open leaves it dark.
    m_list->NotifyChat();
    EXPECT_TRUE(m_list->ChatTab()->ShowsDot());
    m_list->ShowPage(CDlgUserList::ChatPage);
    EXPECT_FALSE(m_list->ChatTab()->ShowsDot());
    EXPECT_FALSE(m_list->MainTree()->isVisible());
    m_list->NotifyChat();
    EXPECT_FALSE(m_list->ChatTab()->ShowsDot());
    m_list->ShowPage(CDlgUserList::UsersPage);
    EXPECT_TRUE(m_list->MainTree()->isVisible());
}

} // namespace
