/*
 * Drives the call-out dialog with its surroundings replaced: whatever it asks for or sends goes
 * through the Sources callbacks, which answer from the fixture's fields and record the calls. A
 * test sets those fields, runs InitDialog(), selects rows and calls the handlers or sends list
 * notices, then compares row counts and recorded calls. Row 0 of both lists is a header, so people
 * start at row 1 and a count is one more than the people shown.
 */
#include "login/DlgConfCallOut.h"
#include "login/CallOutTexts.h"

#include "support/PictureCheck.h"
#include "common/TestSupport.h"
#include "foundation/ConfigManger.h"
#include "ui/IconListBox.h"
#include "ui/QvPngButton.h"
#include "ui/RoundStaticEdit.h"
#include "ui/ToolkitMessages.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// One recorded call, used for invitations, assignments and openings alike. For an opening, ids
// holds the conference kind as its single entry.
struct Invite
{
    uint32_t confId;
    std::vector<uint32_t> ids;
};

class DlgConfCallOutTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CConfigManger::Instance().LoadLanguage();
        CDlgConfCallOut::Sources sources;
        // The callbacks read the fields when they are called, not now. That is why the book and
        // the present users can be filled in further down, and why a test can still set m_kind
        // before InitDialog().
        sources.presentUsers = [this] { return m_present; };
        sources.addressBook = [this] { return m_book; };
        sources.confId = [] { return 10001u; };
        sources.confKind = [this] { return m_kind; };
        sources.invite = [this](uint32_t confId, const std::vector<uint32_t> &ids) {
            m_invites.push_back({confId, ids});
            return 0;
        };
        sources.message = [this](const QString &, const QString &text) { m_messages << text; };
        sources.ownUserId = [] { return 77u; };
        sources.ownUserName = [] { return QStringLiteral("Me"); };
        // The id is written whatever the result, so a test can pair a successful result with an id
        // of 0.
        sources.createConf = [this](uint32_t *confId, const QByteArray &) {
            *confId = m_createdId;
            return m_createResult;
        };
        sources.assignUsers = [this](uint32_t confId, const std::vector<uint32_t> &ids) {
            m_assigned.push_back({confId, ids});
            return m_assignResult;
        };
        sources.openConference = [this](uint32_t confId, int kind) {
            m_opened.push_back({confId, {uint32_t(kind)}});
        };
        m_dialog.SetSources(std::move(sources));
        for (uint32_t id = 1; id <= 12; ++id)
            m_book.push_back({id, QStringLiteral("Person %1").arg(id)});
        m_present = {CallOutModel::MakeUser(3, QStringLiteral("Person 3"))};
    }

    // Rows count the header, so 1 is the first person. item() is used unchecked: the row has to
    // exist.
    void Select(CIconListBox *list, std::initializer_list<int> rows)
    {
        list->clearSelection();
        for (int row : rows)
            list->item(row)->setSelected(true);
    }

    // Mimics a notice from the list itself. The message carries only the address of a local, so
    // the dialog has to be done with it by the time SendMessage() returns.
    void Notice(CIconListBox *list, int32_t code, int row)
    {
        IconListNotice notice{code, uint32_t(row)};
        m_dialog.SendMessage(WM_REFRESH_LIST, reinterpret_cast<WPARAM>(list),
                             reinterpret_cast<LPARAM>(&notice));
    }

    std::vector<ImUserInfoPtr> m_present;
    std::vector<CallOutModel::Contact> m_book;
    uint8_t m_kind = 0;
    std::vector<Invite> m_invites;
    std::vector<Invite> m_assigned;
    std::vector<Invite> m_opened;
    QStringList m_messages;
    uint32_t m_createdId = 0;
    int m_createResult = 0;
    int m_assignResult = 0;
    // Declared last and so destroyed first: the callbacks it holds point to the fields above,
    // which must outlive it.
    CDlgConfCallOut m_dialog;
};

TEST_F(DlgConfCallOutTest, RoomModeOffersTheAddressBookWithoutThePresent)
{
    m_dialog.InitDialog();
    EXPECT_FALSE(m_dialog.IsFirstShowing());
    // The header row and eleven people: person 3 is in the conference.
    EXPECT_EQ(m_dialog.MemberList()->count(), 12);
    EXPECT_EQ(m_dialog.CallList()->count(), 1);
    EXPECT_FALSE(m_dialog.CallOutButton()->isEnabled());

    m_dialog.show();
    // Both lists show their rows, the address book left of the call list.
    const QImage shot = Picture::Shot(m_dialog, QStringLiteral("DlgConfCallOut.png"));
    const QRect members = Picture::RectIn(m_dialog.MemberList(), &m_dialog);
    const QRect calls = Picture::RectIn(m_dialog.CallList(), &m_dialog);
    EXPECT_TRUE(Picture::ShowsDetail(shot, members, 3));
    EXPECT_TRUE(Picture::ShowsDetail(shot, calls, 3));
    EXPECT_LT(members.right(), calls.left());
    m_dialog.hide();
}

TEST_F(DlgConfCallOutTest, CallingInvitesTheChosenToTheConference)
{
    m_dialog.InitDialog();
    // Person 3 is missing from the list, so row 4 is person 5; that is why ids 1 and 5 are invited
    // below.
    Select(m_dialog.MemberList(), {1, 4});
    m_dialog.OnMoveRight();
    EXPECT_EQ(m_dialog.CallList()->count(), 3);
    EXPECT_EQ(m_dialog.MemberList()->count(), 10);
    EXPECT_TRUE(m_dialog.CallOutButton()->isEnabled());

    m_dialog.OnCallOut();
    ASSERT_EQ(m_invites.size(), 1u);
    EXPECT_EQ(m_invites[0].confId, 10001u);
    EXPECT_EQ(m_invites[0].ids, (std::vector<uint32_t>{1, 5}));
    EXPECT_EQ(m_dialog.CallList()->count(), 1);
    // The invited have not entered yet, so they go back to the offered list: header and eleven
    // people.
    EXPECT_EQ(m_dialog.MemberList()->count(), 12);
    EXPECT_FALSE(m_dialog.CallOutButton()->isEnabled());
}

TEST_F(DlgConfCallOutTest, DoubleClicksMoveOneRowEachWay)
{
    m_dialog.InitDialog();
    Select(m_dialog.MemberList(), {1, 2});
    // Two rows are selected but the notice names row 2, and only person 2 may move.
    Notice(m_dialog.MemberList(), CIconListBox::kNoticeDoubleClick, 2);
    ASSERT_EQ(m_dialog.CallList()->count(), 2);
    EXPECT_EQ(m_dialog.Model().RightRows().front()->userId, 2u);

    Notice(m_dialog.CallList(), CIconListBox::kNoticeDoubleClick, 1);
    EXPECT_EQ(m_dialog.CallList()->count(), 1);
    EXPECT_FALSE(m_dialog.CallOutButton()->isEnabled());
    // A press in one list clears the other's selection.
    Select(m_dialog.MemberList(), {1});
    Notice(m_dialog.CallList(), CIconListBox::kNoticePress, 0);
    EXPECT_TRUE(m_dialog.MemberList()->selectedItems().isEmpty());
}

TEST_F(DlgConfCallOutTest, ConferenceKindThreeHoldsNineRows)
{
    m_kind = 3;
    m_dialog.InitDialog();
    // Ten are selected but only eight go across, since the header takes one of the nine rows.
    Select(m_dialog.MemberList(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    m_dialog.OnMoveRight();
    EXPECT_EQ(m_dialog.CallList()->count(), 9);
    // A double click on a full list does nothing.
    Notice(m_dialog.MemberList(), CIconListBox::kNoticeDoubleClick, 1);
    EXPECT_EQ(m_dialog.CallList()->count(), 9);
}

TEST_F(DlgConfCallOutTest, UsersEnteringAndLeavingWhileOpen)
{
    m_dialog.InitDialog();
    m_dialog.RemoveUser(5);
    EXPECT_EQ(m_dialog.MemberList()->count(), 11);
    m_dialog.RemoveConfMember(3);
    ASSERT_EQ(m_dialog.MemberList()->count(), 12);
    // Person 3 comes back as the last row, 11, and not between persons 2 and 4.
    EXPECT_EQ(m_dialog.MemberList()->item(11)->text(), QStringLiteral("Person 3"));
}

TEST_F(DlgConfCallOutTest, SearchNarrowsTheLeftListAndClearingRefills)
{
    m_dialog.InitDialog();
    // The capitals also check that the search ignores case.
    m_dialog.SearchBox()->SetWindowText(QStringLiteral("PERSON 1"));
    m_dialog.OnSearch();
    // Person 1, 10, 11 and 12.
    EXPECT_EQ(m_dialog.MemberList()->count(), 5);
    // The box still holds its text; the message alone is enough to refill the list.
    m_dialog.SendMessage(WM_SEARCH_CHANGED, 0, 0);
    EXPECT_EQ(m_dialog.MemberList()->count(), 12);
}

TEST_F(DlgConfCallOutTest, WebModeLimitsTheChoiceAndCreatesAConference)
{
    // Mode and texts are set before InitDialog(), and the header row then shows the text given
    // here.
    m_dialog.SetWebMode(1);
    m_dialog.SetConfTexts(QString(), QStringLiteral("Contacts"), QStringLiteral("Invited"),
                          QStringLiteral("Create"));
    m_dialog.InitDialog();
    m_dialog.ShowDlg();
    EXPECT_TRUE(m_dialog.isVisible());
    EXPECT_EQ(m_dialog.MemberList()->item(0)->text(), QStringLiteral("Contacts"));
    EXPECT_FALSE(m_dialog.CreateButton()->isEnabled());

    Select(m_dialog.MemberList(), {1, 2, 3, 4, 5, 6, 7, 8, 9});
    // Nine people and the header would make ten rows. The click on the ninth is answered with one
    // message and that row is deselected, so the move below takes the other eight.
    Notice(m_dialog.MemberList(), CIconListBox::kNoticeRowClick, 9);
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_FALSE(m_dialog.MemberList()->item(9)->isSelected());
    m_dialog.OnMoveRight();
    EXPECT_EQ(m_dialog.CallList()->count(), 9);
    EXPECT_TRUE(m_dialog.CreateButton()->isEnabled());

    // The cases run in order on one dialog, so assigned is the total so far and not the number per
    // case. A result of 0 with an id of 0 still counts as a failure, and a null message means that
    // none is expected.
    const struct
    {
        int result;
        uint32_t id;
        int assignResult;
        QString message;
        std::size_t assigned;
    } cases[] = {
        {27, 0, 0, GetLangString(CallOutTexts::CreateFailed1), 0},
        {31, 0, 0, GetLangString(CallOutTexts::CreateFailed2), 0},
        {5, 0, 0, GetLangString(CallOutTexts::CreateFailedOther), 0},
        {0, 0, 0, GetLangString(CallOutTexts::CreateFailedOther), 0},
        // A refused assignment is told and nothing is entered or sent.
        {0, 9000, 3, GetLangString(CallOutTexts::AssignFailed), 1},
        {0, 9000, 0, QString(), 2},
    };
    for (const auto &c : cases) {
        m_createResult = c.result;
        m_createdId = c.id;
        m_assignResult = c.assignResult;
        const qsizetype before = m_messages.size();
        m_dialog.OnCreateInstantConf();
        EXPECT_EQ(m_messages.size(), before + (c.message.isNull() ? 0 : 1)) << c.result;
        // The size is checked again because a failed EXPECT does not stop the test, and back()
        // needs a message to return.
        if (!c.message.isNull() && m_messages.size() > before) {
            EXPECT_EQ(m_messages.back(), c.message) << c.result;
        }
        EXPECT_EQ(m_assigned.size(), c.assigned) << c.result;
    }
    ASSERT_EQ(m_assigned.size(), 2u);
    // The own user, 77, comes first and the eight chosen follow, which makes nine. The invitation
    // further down goes to the eight alone.
    EXPECT_EQ(m_assigned[1].ids.front(), 77u);
    EXPECT_EQ(m_assigned[1].ids.size(), 9u);
    // Two assignments were tried but only the accepted one led on to an opening and an invitation.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0].ids.front(), 3u);
    ASSERT_EQ(m_invites.size(), 1u);
    EXPECT_EQ(m_invites[0].confId, 9000u);
    EXPECT_EQ(m_invites[0].ids.size(), 8u);

    // Closing a web-mode window hides it and, once released, starts afresh.
    m_dialog.OnClose();
    EXPECT_FALSE(m_dialog.isVisible());
    // Hiding alone does not reset the dialog. Only after Release() does the next showing count as
    // the first again, with the model emptied.
    m_dialog.Release();
    EXPECT_TRUE(m_dialog.IsFirstShowing());
    EXPECT_TRUE(m_dialog.Model().AllUsers().empty());
}

} // namespace
