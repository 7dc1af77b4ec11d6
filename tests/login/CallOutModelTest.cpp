/*
 * Checks the model behind the call-out lists: who is offered on the left, who is chosen on the
 * right, and how users pass between the two. Filled() brings a model to its starting state; the
 * tests then move rows by index and compare user ids, because a row's index shifts once rows above
 * it go. Further tests cover the limits on a move, the batches of invites, the search and the
 * fixed-size name field.
 */
#include "login/CallOutModel.h"

#include "interfaces/RecordText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// Ids run on from firstId while the names count from 1: Book(3, 10) gives ids 10, 11 and 12 named
// "User 1" to "User 3".
std::vector<CallOutModel::Contact> Book(int count, uint32_t firstId = 1)
{
    std::vector<CallOutModel::Contact> book;
    for (int i = 0; i < count; ++i)
        book.push_back({firstId + uint32_t(i), QStringLiteral("User %1").arg(i + 1)});
    return book;
}

// Consecutive zero-based rows: Rows(3, 2) gives 2, 3, 4. The model's lists have no header row, so
// row 0 is a user.
std::vector<int> Rows(int count, int first = 0)
{
    std::vector<int> rows;
    for (int i = 0; i < count; ++i)
        rows.push_back(first + i);
    return rows;
}

// The offered rows are the book without the users present, so both have to be in the model before
// the last two calls build the lists.
CallOutModel Filled(const std::vector<CallOutModel::Contact> &book,
                    const std::vector<ImUserInfoPtr> &present = {})
{
    CallOutModel model;
    model.InitInConf(present);
    model.InitAllUsers(book);
    model.RebuildMembers();
    model.FillLeft();
    return model;
}

// Keeps the rows' order, so a comparison checks the order as well as who is there.
std::vector<uint32_t> Ids(const std::vector<ImUserInfoPtr> &rows)
{
    std::vector<uint32_t> ids;
    for (const ImUserInfoPtr &user : rows)
        ids.push_back(user->userId);
    return ids;
}

// One move under limits. An empty memberCount sets no limit by members, and expectMoved tells how
// many of the selected rows go across.
struct MoveCase
{
    const char *name;
    int alreadyChosen;
    int selected;
    bool nineRows;
    std::optional<int> memberCount;
    int expectMoved;
};

class CallOutMoveTest : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P(CallOutMoveTest, MoveRightStopsAtTheLimits)
{
    const MoveCase &c = GetParam();
    CallOutModel model = Filled(Book(20));
    // This first move has no limits and only sets the scene. The rows left behind are renumbered
    // from 0, so the measured move can select from the top again.
    if (c.alreadyChosen)
        model.MoveRight(Rows(c.alreadyChosen), {});
    const std::size_t leftBefore = model.LeftRows().size();
    CallOutModel::MoveLimits limits{c.nineRows, c.memberCount};
    const std::vector<int> moved = model.MoveRight(Rows(c.selected), limits);
    EXPECT_EQ(int(moved.size()), c.expectMoved);
    // Nobody may be lost or doubled. With five chosen and three moved, the right list holds 8 and
    // the left one goes from 15 to 12.
    EXPECT_EQ(int(model.RightRows().size()), c.alreadyChosen + c.expectMoved);
    EXPECT_EQ(model.LeftRows().size(), leftBefore - std::size_t(c.expectMoved));
    EXPECT_EQ(model.Chosen().size(), model.RightRows().size());
    EXPECT_EQ(model.Members().size(), model.LeftRows().size());
}

// Nine rows include the header, so eight people fit: five chosen leave room for three, eight for
// none. The member count works against a total of nine: 7 members admit two more, 9 admit none.
INSTANTIATE_TEST_SUITE_P(
    Limits, CallOutMoveTest,
    ::testing::Values(MoveCase{"NoLimit", 0, 12, false, std::nullopt, 12},
                      MoveCase{"NineRowsFromEmpty", 0, 12, true, std::nullopt, 8},
                      MoveCase{"NineRowsWithFiveChosen", 5, 6, true, std::nullopt, 3},
                      MoveCase{"NineRowsFull", 8, 1, true, std::nullopt, 0},
                      MoveCase{"MemberWindowSeven", 0, 5, false, 7, 2},
                      MoveCase{"MemberWindowNine", 0, 5, false, 9, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CallOutModel, InConferenceUsersAreNotOffered)
{
    const CallOutModel model =
        Filled(Book(5), {CallOutModel::MakeUser(2, QStringLiteral("x")),
                         CallOutModel::MakeUser(4, QStringLiteral("y"))});
    EXPECT_EQ(Ids(model.LeftRows()), (std::vector<uint32_t>{1, 3, 5}));
    // Being present only hides a user from the offer; the full book still holds all five.
    EXPECT_EQ(model.AllUsers().size(), 5u);
}

TEST(CallOutModel, MovingEverybodyBackRestoresTheIdOrder)
{
    CallOutModel model = Filled(Book(6));
    // The indexes mean the list as it was before the move: rows 1, 3 and 4 are users 2, 4 and 5.
    // Renumbering after each single removal would pick others.
    model.MoveRight({1, 3, 4}, {});
    EXPECT_EQ(Ids(model.LeftRows()), (std::vector<uint32_t>{1, 3, 6}));
    EXPECT_EQ(Ids(model.RightRows()), (std::vector<uint32_t>{2, 4, 5}));
    model.MoveLeft({0, 1, 2});
    EXPECT_TRUE(model.RightRows().empty());
    EXPECT_TRUE(model.Chosen().empty());
    // Users coming back are sorted in by id. Merely appending them would give 1, 3, 6, 2, 4, 5.
    EXPECT_EQ(Ids(model.LeftRows()), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(CallOutModel, InvitesGoOutInBatchesOf99)
{
    // A batch holds at most 99 ids, so 250 split into 99, 99 and 52. Exactly 99 give a full batch
    // and then an empty one, and nobody chosen still gives one empty batch.
    const struct
    {
        int chosen;
        std::vector<std::size_t> batches;
    } cases[] = {
        {250, {99, 99, 52}},
        {99, {99, 0}},
        {1, {1}},
        {0, {0}},
    };
    for (const auto &c : cases) {
        CallOutModel model = Filled(Book(c.chosen));
        model.MoveRight(Rows(c.chosen), {});
        const auto batches = model.InviteBatches();
        std::vector<std::size_t> sizes;
        for (const auto &batch : batches)
            sizes.push_back(batch.size());
        EXPECT_EQ(sizes, c.batches) << c.chosen << " chosen";
        if (c.chosen == 250) {
            // Ids start at 1, so the second batch begins with 100 and the third ends with 250:
            // order is kept and nothing is skipped between batches.
            EXPECT_EQ(batches[1].front(), 100u);
            EXPECT_EQ(batches[2].back(), 250u);
        }
    }
}

TEST(CallOutModel, CallingReturnsTheChosenToTheOffered)
{
    CallOutModel model = Filled(Book(4));
    model.MoveRight({0, 2}, {});
    model.ReturnChosen();
    EXPECT_TRUE(model.RightRows().empty());
    // Members() lost the two chosen when they moved right; all four are offered again.
    EXPECT_EQ(model.Members().size(), 4u);
}

TEST(CallOutModel, UsersEnteringAndLeavingFollowTheLists)
{
    std::vector<CallOutModel::Contact> book = {{1, QStringLiteral("Li Ming")},
                                               {2, QStringLiteral("Li")},
                                               {3, QStringLiteral("Wang")}};
    CallOutModel model = Filled(book);
    // "Li" entering leaves "Li Ming", whose name merely starts alike, in the list.
    model.RemoveUser(2);
    EXPECT_EQ(Ids(model.LeftRows()), (std::vector<uint32_t>{1, 3}));
    EXPECT_TRUE(model.InConf().contains(2));
    EXPECT_FALSE(model.Members().contains(2));
    // Leaving again puts him at the end.
    model.RemoveConfMember(2);
    // Unlike MoveLeft(), this does not sort by id: 2 comes after 3.
    EXPECT_EQ(Ids(model.LeftRows()), (std::vector<uint32_t>{1, 3, 2}));
    EXPECT_FALSE(model.InConf().contains(2));
    // Unknown users and users already offered change nothing.
    model.RemoveUser(99);
    model.RemoveConfMember(99);
    model.RemoveConfMember(3);
    EXPECT_EQ(Ids(model.LeftRows()), (std::vector<uint32_t>{1, 3, 2}));
}

TEST(CallOutModel, SearchIgnoresCaseAndMatchesAnywhere)
{
    const std::vector<CallOutModel::Contact> book = {{1, QStringLiteral("Alice Smith")},
                                                     {2, QStringLiteral("Bob")},
                                                     {3, QStringLiteral("SMITHERS")},
                                                     {4, QStringLiteral("张三")}};
    CallOutModel model = Filled(book);
    const struct
    {
        const char *filter;
        std::vector<uint32_t> ids;
    } cases[] = {
        {"smith", {1, 3}}, {"ITH", {1, 3}}, {"b", {2}}, {"张", {4}}, {"", {1, 2, 3, 4}},
        {"zzz", {}},
    };
    for (const auto &c : cases) {
        // Each call builds the left list anew from all members, so one case's filter does not
        // narrow the next, and the empty filter brings everybody back.
        model.FillLeft(QString::fromUtf8(c.filter));
        EXPECT_EQ(Ids(model.LeftRows()), c.ids) << c.filter;
    }
}

TEST(CallOutModel, WebLimitAllowsNineRowsWithTheHeader)
{
    // What counts is the sum: 1 + 8 and 5 + 4 make nine and pass, 1 + 9 and 9 + 1 make ten and
    // fail.
    EXPECT_TRUE(CallOutModel::WithinWebLimit(1, 8));
    EXPECT_TRUE(CallOutModel::WithinWebLimit(5, 4));
    EXPECT_FALSE(CallOutModel::WithinWebLimit(1, 9));
    EXPECT_FALSE(CallOutModel::WithinWebLimit(9, 1));
}

TEST(CallOutModel, LongNamesFillTheFieldUnterminated)
{
    const QString name(40, QChar(u'a'));
    const ImUserInfoPtr user = CallOutModel::MakeUser(7, name);
    // All 32 units of the field are used and no terminator is kept, so NameOf() has to stop at the
    // field's end. RecordText::SetWide() differs: it gives up the last unit for a terminator.
    EXPECT_EQ(CallOutModel::NameOf(*user), name.left(32));
    EXPECT_EQ(user->online, 1);
}

TEST(CallOutModel, AnEntryFromARecordsNameFieldIsTheOneFromItsText)
{
    // A record's field: empty, a short name with what the sender left behind its end, and a
    // name that fills the field unterminated.
    const struct
    {
        const char *what;
        QString name;
        QString behind;
    } cases[] = {
        {"empty", QString(), QStringLiteral("left")},
        {"short", QStringLiteral("Guest 7"), QStringLiteral("xyz")},
        {"full", QString(32, QChar(u'b')), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        char16_t field[32] = {};
        // The terminator goes in by hand, with the leftovers after it. For the full name that
        // makes 33 units, and the copy below stops at 32, so the field ends up with no terminator.
        const QString units = c.name + QChar(u'\0') + c.behind;
        std::copy_n(reinterpret_cast<const char16_t *>(units.utf16()),
                    std::min<qsizetype>(units.size(), 32), field);
        const ImUserInfoPtr fromText = CallOutModel::MakeUser(9, RecordText::Wide(field));
        const ImUserInfoPtr fromField = CallOutModel::MakeUser(9, field);
        EXPECT_EQ(CallOutModel::NameOf(*fromField), c.name);
        // All 32 units are compared, not just the text. Copying the field as it is would carry
        // "xyz" along behind "Guest 7" and fail here.
        EXPECT_TRUE(std::equal(std::begin(fromField->name), std::end(fromField->name),
                               std::begin(fromText->name)));
        EXPECT_EQ(fromField->userId, 9u);
        EXPECT_EQ(fromField->online, 1);
    }
}

} // namespace
