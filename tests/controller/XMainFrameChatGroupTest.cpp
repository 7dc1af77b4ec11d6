// The chat-group editor through the real controller on the loopback service: opened from the
// room's menu command, it makes a group, fills it, takes members out and dissolves it; every
// change lands in the participants' records on the server and reaches the members as the group
// commands.
#include "support/LoopbackRoomFixture.h"
#include "support/PictureCheck.h"

#include "chat/ChatGroupRules.h"
#include "chat/DlgMgrChatGroup.h"
#include "common/TestSupport.h"
#include "conference/PanelOps.h"
#include "conference/XConfManager.h"
#include "foundation/DisplayScale.h"
#include "interfaces/SubCommandCodes.h"
#include "room/MyTreeCtrl.h"
#include "ui/ComboBoxXP.h"

#include <QListWidget>
#include <QStringList>

namespace {

class ChatGroupTest : public XMainFrameRoomTest
{
protected:
    void SetUp() override
    {
        XMainFrameRoomTest::SetUp();
        CConfigManger::Instance().LoadLanguage();
        ASSERT_TRUE(TestSupport::WaitFor(
            [&] { return m_list->TreeHasUser(kAlice) && m_list->TreeHasUser(kCarol); }, 10000));
        m_room->SetMessageBox([this](const QString &, const QString &text, unsigned, unsigned kind,
                                     QWidget *, bool) {
            m_boxes << text;
            return kind != 0 && m_confirm ? IDOK : IDCANCEL;
        });
        m_room->OnCommand(CQVClientDlg::IdChatGroups);
        m_editor = m_room->GetChatGroupDialog();
        ASSERT_TRUE(m_editor->isVisible());
    }

    // The group the server holds for the participant.
    uint32_t GroupOnServer(uint16_t userId) const
    {
        for (const ST_USER_ITEM_DEPT &user : Service().UserRecords(kOpenConf)) {
            if (user.userId == userId)
                return CPanelOps::GroupOf(user);
        }
        return 0;
    }

    static int RowOf(const QListWidget *list, uint16_t userId)
    {
        const std::vector<uint16_t> users = CDlgMgrChatGroup::RowUsers(list, false);
        const auto at = std::find(users.begin(), users.end(), userId);
        return at == users.end() ? -1 : int(at - users.begin());
    }

    void Check(QListWidget *list, std::initializer_list<uint16_t> users)
    {
        for (uint16_t user : users) {
            ASSERT_GE(RowOf(list, user), 0) << user;
            CDlgMgrChatGroup::SetRowChecked(list, RowOf(list, user), true);
        }
    }

    // The targets of the group commands with that code that this client sent.
    std::vector<uint16_t> Targets(uint16_t code) const
    {
        std::vector<uint16_t> targets;
        for (const auto &sent : Sent(code))
            targets.push_back(sent.target);
        return targets;
    }

    // Makes a group of the own user and the given participants through the editor.
    uint32_t MakeGroup(std::initializer_list<uint16_t> others)
    {
        m_editor->OnNewGroup();
        const uint32_t group = m_editor->SelectedGroup();
        Check(m_editor->Candidates(), {m_self});
        Check(m_editor->Candidates(), others);
        m_editor->OnAdd();
        return group;
    }

    CDlgMgrChatGroup *m_editor = nullptr;
    QStringList m_boxes;
    bool m_confirm = true;
};

} // namespace

// A new group takes the own id and the process's counter; it is offered once until it gets
// members; adding the checked candidates writes the group into each one's record, sends each
// the "added" command and lists them as members (the group shows as the first entry).
TEST_F(ChatGroupTest, NewGroupGetsItsMembers)
{
    EXPECT_EQ(m_editor->Groups()->count(), 0);
    EXPECT_EQ(m_editor->Members()->count(), 0);
    EXPECT_EQ(m_editor->Candidates()->count(), 4);

    m_editor->OnNewGroup();
    ASSERT_EQ(m_editor->Groups()->count(), 1);
    const uint32_t group = m_editor->SelectedGroup();
    EXPECT_EQ(group >> 16, m_self);
    EXPECT_NE(group & 0x8000, 0u);
    EXPECT_EQ(m_editor->Groups()->itemText(0), GetLangString(9830) + QStringLiteral("1"));
    m_editor->OnNewGroup();
    EXPECT_EQ(m_editor->Groups()->count(), 1);

    Check(m_editor->Candidates(), {m_self, kAlice});
    m_editor->OnAdd();
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(u'|').toStdString();
    EXPECT_EQ(GroupOnServer(m_self), group);
    EXPECT_EQ(GroupOnServer(kAlice), group);
    EXPECT_EQ(GroupOnServer(kBob), 0u);
    EXPECT_EQ(Targets(SUBCOMMAND_GROUPSWITCH), (std::vector<uint16_t>{kAlice, m_self}));
    ASSERT_EQ(m_editor->Groups()->count(), 1);
    EXPECT_EQ(m_editor->SelectedGroup(), group);
    EXPECT_EQ(CDlgMgrChatGroup::RowUsers(m_editor->Members(), false),
              (std::vector<uint16_t>{kAlice, m_self}));
    EXPECT_EQ(RowOf(m_editor->Candidates(), kAlice), -1);
    EXPECT_GE(RowOf(m_editor->Candidates(), kBob), 0);

    // The own client hears its "added" command: it notes the switch to the group's audio and
    // keeps the group as its own.
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetConfManager()->GetUserList()->groupId == group; }, 10000));

    // With a group that has members, a new empty one is offered again.
    m_editor->OnNewGroup();
    EXPECT_EQ(m_editor->Groups()->count(), 2);
    EXPECT_NE(m_editor->SelectedGroup(), group);
    EXPECT_EQ(m_editor->Members()->count(), 0);
}

// The floor button of a participant's row shows only for the members of the own chat group
// (this user is no administrator): a group of the own user and Alice leaves Bob's row without
// it.
TEST_F(ChatGroupTest, TheFloorButtonShowsForTheOwnGroupOnly)
{
    CMyTreeCtrl *tree = m_list->MainTree();
    ASSERT_FALSE(m_frame->GetConfManager()->IsConfOpen());
    EXPECT_TRUE(tree->ShowsFloorButton(kAlice));
    EXPECT_TRUE(tree->ShowsFloorButton(kBob));
    const uint32_t group = MakeGroup({kAlice});
    ASSERT_TRUE(TestSupport::WaitFor(
        [&] { return m_frame->GetConfManager()->GetUserList()->groupId == group; }, 10000));
    EXPECT_TRUE(TestSupport::WaitFor(
        [&] { return tree->ShowsFloorButton(kAlice) && !tree->ShowsFloorButton(kBob); }, 10000));
}

// Every refused action says why and changes nothing, in the order the checks run.
TEST_F(ChatGroupTest, RefusedActionsSayWhy)
{
    const struct
    {
        const char *name;
        std::function<void()> act;
        unsigned text;
    } cases[] = {
        {"add without a group", [&] { m_editor->OnAdd(); }, 9851},
        {"dissolve without a group", [&] { m_editor->OnDissolve(); }, 9851},
        {"remove without a checked member", [&] { m_editor->OnRemove(); }, 9863},
        {"add nobody", [&] { m_editor->OnNewGroup(); m_editor->OnAdd(); }, 9854},
        {"add one alone", [&] { Check(m_editor->Candidates(), {kBob}); m_editor->OnAdd(); }, 9857},
    };
    for (const auto &c : cases) {
        m_boxes.clear();
        c.act();
        ASSERT_EQ(m_boxes.size(), 1) << c.name;
        EXPECT_EQ(m_boxes.front(), GetLangString(c.text)) << c.name;
    }
    EXPECT_TRUE(Sent(SUBCOMMAND_GROUPSWITCH).empty());
    EXPECT_EQ(GroupOnServer(kBob), 0u);
}

// Removing one of three members sends him the "removed" command only (he leaves by himself);
// removing two of three asks to dissolve the group instead, and on OK every member is told and
// the server's records keep the group as the previous one.
TEST_F(ChatGroupTest, RemovingMembersOrDissolving)
{
    const uint32_t group = MakeGroup({kAlice, kBob});
    ASSERT_EQ(m_editor->Members()->count(), 3);

    Check(m_editor->Members(), {kAlice});
    m_editor->OnRemove();
    EXPECT_TRUE(m_boxes.isEmpty());
    EXPECT_EQ(Targets(SUBCOMMAND_GROUPLEAVE), (std::vector<uint16_t>{kAlice}));

    // Cancel keeps the group.
    m_editor->RefreshLists();
    Check(m_editor->Members(), {kAlice, kBob});
    m_confirm = false;
    m_editor->OnRemove();
    EXPECT_EQ(m_boxes, QStringList{GetLangString(9866)});
    EXPECT_EQ(GroupOnServer(kBob), group);

    m_confirm = true;
    m_editor->OnRemove();
    EXPECT_EQ(Targets(SUBCOMMAND_GROUPLEAVE).size(), 4u);
    for (uint16_t user : {m_self, kAlice, kBob})
        EXPECT_EQ(GroupOnServer(user), 0u) << user;
    EXPECT_TRUE(TestSupport::WaitFor([&] { return m_editor->Groups()->count() == 0; }, 10000));
    EXPECT_EQ(m_editor->Candidates()->count(), 4);
}

// Dissolving an empty new group takes only its entry away; dissolving one with members tells
// them and empties the member list.
TEST_F(ChatGroupTest, DissolveEndsTheGroup)
{
    const uint32_t group = MakeGroup({kCarol});
    m_editor->OnNewGroup();
    ASSERT_EQ(m_editor->Groups()->count(), 2);
    m_editor->OnDissolve();
    EXPECT_EQ(m_editor->Groups()->count(), 1);
    EXPECT_EQ(m_editor->SelectedGroup(), group);
    EXPECT_TRUE(Sent(SUBCOMMAND_GROUPLEAVE).empty());
    EXPECT_EQ(m_editor->Members()->count(), 2);

    m_editor->OnDissolve();
    EXPECT_EQ(Targets(SUBCOMMAND_GROUPLEAVE).size(), 2u);
    EXPECT_EQ(GroupOnServer(kCarol), 0u);
    EXPECT_EQ(m_editor->Members()->count(), 0);
}

// The editor with a group of three and the others as candidates: the check lists show their
// names on white and the buttons their captions.
TEST_F(ChatGroupTest, ScreenshotOfTheEditor)
{
    MakeGroup({kAlice, kBob});
    CDlgMgrChatGroup::SetRowChecked(m_editor->Members(), 0, true);
    ASSERT_TRUE(TestSupport::WaitSettled(m_editor));
    EXPECT_EQ(m_editor->size(), QSize(Scaled(542), Scaled(494)));
    const QImage picture = Picture::Shot(*m_editor, QStringLiteral("chat-group-editor.png"));
    for (QListWidget *list : {m_editor->Members(), m_editor->Candidates()}) {
        const QRect rect = Picture::RectIn(list->viewport(), m_editor);
        EXPECT_TRUE(Picture::MostlyColour(picture, rect, Qt::white, 0.6))
            << Picture::Describe(rect).toStdString();
        const QRect firstRow = list->visualItemRect(list->item(0))
                                   .translated(rect.topLeft())
                                   .intersected(rect);
        EXPECT_TRUE(Picture::ShowsDetail(picture, firstRow, 3))
            << Picture::Describe(firstRow).toStdString();
        // Each row starts with its check box.
        const QRect box(firstRow.left(), firstRow.top(), firstRow.height(), firstRow.height());
        EXPECT_TRUE(Picture::ShowsDetail(picture, box, 2)) << Picture::Describe(box).toStdString();
    }
    EXPECT_EQ(m_editor->Members()->count(), 3);
    EXPECT_EQ(m_editor->Candidates()->count(), 1);
    const QRect combo = Picture::RectIn(m_editor->Groups(), m_editor);
    EXPECT_TRUE(Picture::ShowsDetail(picture, combo, 3));
}
