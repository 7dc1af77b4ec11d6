// The participant trees' model: departments and their counts, the speakers order, the search
// and the id lists, without any window.
#include "conference/ParticipantTree.h"

#include "foundation/ConfigManger.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using Node = CParticipantTree::Node;

// Kind 1 stands for an ordinary participant here, as the chair in the search test has kind 0. The
// department is only a field of the record: the place in the tree comes from the node passed to
// AddUser.
ParticipantItem User(uint16_t id, const QString &name, uint32_t department = 0)
{
    ParticipantItem user;
    user.userId = id;
    user.name = name;
    user.kind = 1;
    user.department = department;
    return user;
}

// Parents are matched by value but departments are looked up by key, which is the value plus 10.
// Department 3 is therefore found under key 13, and MoveUserToDepartment expects that key as well.
DepartmentItem Department(uint32_t id, uint32_t parentId, const QString &name, bool top = false)
{
    DepartmentItem department;
    department.value = id;
    department.parentValue = parentId;
    department.key = id + 10;
    department.name = name;
    department.top = top;
    return department;
}

// A department shows as 0, which cannot be mistaken for a participant because the tree refuses id
// 0.
std::vector<uint16_t> TopIds(const CParticipantTree &tree)
{
    std::vector<uint16_t> ids;
    for (const auto &node : tree.TopNodes())
        ids.push_back(node->isDepartment ? 0 : node->user.userId);
    return ids;
}

class ParticipantTreeTest : public ::testing::Test
{
protected:
    // The preset search words come from the language texts, so these must be loaded before a test
    // calls GetLangString.
    static void SetUpTestSuite() { CConfigManger::Instance().LoadLanguage(); }

    // Company (1) > Sales (2) > East (3); Support (4) beside Sales.
    void AddCompany()
    {
        m_tree.AddDepartment(Department(1, 0, "Company", true));
        m_tree.AddDepartment(Department(2, 1, "Sales"));
        m_tree.AddDepartment(Department(3, 2, "East"));
        m_tree.AddDepartment(Department(4, 1, "Support"));
    }
    // Looks the node up afresh on each call, because adding a department again replaces its node
    // and a kept pointer would go stale.
    Node *Dept(uint32_t id) const { return m_tree.FindDepartment(id + 10); }

    CParticipantTree m_tree;
};

TEST_F(ParticipantTreeTest, DepartmentTextsCountTheParticipantsBelowThemAndTheirAncestors)
{
    AddCompany();
    // Two users in East also count for Sales and Company above it, and Cy in Support brings
    // Company to 3.
    m_tree.AddUser(User(8, "Ann", 3), Dept(3));
    m_tree.AddUser(User(16, "Ben", 3), Dept(3));
    m_tree.AddUser(User(24, "Cy", 4), Dept(4));
    const struct
    {
        uint32_t department;
        const char *text;
    } cases[] = {{3, "East(2)"}, {2, "Sales(2)"}, {4, "Support(1)"}, {1, "Company(3)"}};
    for (const auto &c : cases)
        EXPECT_EQ(m_tree.DepartmentText(Dept(c.department)), QString::fromLatin1(c.text));

    m_tree.RemoveUser(16);
    EXPECT_EQ(m_tree.DepartmentText(Dept(3)), "East(1)");
    EXPECT_EQ(m_tree.DepartmentText(Dept(1)), "Company(2)");
    // Removing from an empty department leaves it at 0.
    m_tree.RemoveUser(8);
    m_tree.RemoveUser(8);
    EXPECT_EQ(m_tree.DepartmentText(Dept(3)), "East(0)");
}

TEST_F(ParticipantTreeTest, DepartmentNameWithParenthesisKeepsItsName)
{
    // The name itself contains parentheses, so the count has to be appended to the stored name.
    // Cutting the shown text at its first parenthesis to renew the count would turn it into
    // "R(1)".
    m_tree.AddDepartment(Department(5, 0, "R(&)D", true));
    m_tree.AddUser(User(8, "Ann", 5), Dept(5));
    EXPECT_EQ(m_tree.DepartmentText(Dept(5)), "R(&)D(1)");
}

TEST_F(ParticipantTreeTest, ChildListedBeforeItsParentHangsUnderItOnceTheParentComes)
{
    // The departments come in reverse order, so each new one has to adopt the child already
    // waiting for it. One top node remains, and depth counts from 1 at the top: Company 1, Sales
    // 2, East 3.
    m_tree.AddDepartment(Department(3, 2, "East"));
    m_tree.AddDepartment(Department(2, 1, "Sales"));
    m_tree.AddDepartment(Department(1, 0, "Company", true));
    ASSERT_EQ(m_tree.TopNodes().size(), 1u);
    EXPECT_EQ(Dept(3)->parent, Dept(2));
    EXPECT_EQ(Dept(2)->parent, Dept(1));
    EXPECT_EQ(Dept(3)->Depth(), 3);
}

TEST_F(ParticipantTreeTest, DepartmentAddedAgainReplacesTheOldNodeAndItsSubtree)
{
    AddCompany();
    m_tree.AddUser(User(8, "Ann", 3), Dept(3));
    Node *old = Dept(2);
    // The same value gives the same key, 12, so this replaces Sales instead of adding a second
    // one. East and Ann below it go too, and the new node starts with a count of 0.
    Node *fresh = m_tree.AddDepartment(Department(2, 1, "Sales new"));
    EXPECT_NE(fresh, nullptr);
    EXPECT_EQ(Dept(2), fresh);
    EXPECT_EQ(Dept(3), nullptr) << "the old subtree went with the old node";
    EXPECT_EQ(m_tree.FindUser(8), nullptr);
    EXPECT_EQ(m_tree.DepartmentText(fresh), "Sales new(0)");
    (void)old;
}

TEST_F(ParticipantTreeTest, ParticipantInTwoSubDepartmentsCountsOnceAbove)
{
    // The department of key 4 (value -6) gathers sub-departments; a user in two of them
    // counts once there.
    m_tree.AddDepartment(Department(uint32_t(-6), 0, "Groups", true));
    // The unsigned value wraps: uint32_t(-6) + 10 is 4, which is the key used for the look-up
    // below. Ann is in A and B and Ben in B, so adding up the sub-departments would give 1 + 2 =
    // 3, while the distinct participants are 2.
    m_tree.AddDepartment(Department(20, uint32_t(-6), "A"));
    m_tree.AddDepartment(Department(21, uint32_t(-6), "B"));
    m_tree.AddUser(User(8, "Ann"), Dept(20));
    m_tree.AddUser(User(8, "Ann"), Dept(21));
    m_tree.AddUser(User(16, "Ben"), Dept(21));
    Node *groups = m_tree.FindDepartment(4);
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(m_tree.DepartmentText(groups), "Groups(2)");
    EXPECT_EQ(m_tree.DepartmentText(Dept(21)), "B(2)");
}

TEST_F(ParticipantTreeTest, OwnUserGoesFirstAndEveryCopyTakesEachStateChange)
{
    AddCompany();
    // The own id is set before the users are added, so that AddUser can put him first. He then
    // stands ahead of Company at the top and ahead of Ann in East, although both were there before
    // him.
    m_tree.SetSelfUser(16);
    m_tree.AddUser(User(8, "Ann", 3), Dept(3));
    m_tree.AddUser(User(16, "Me", 3), nullptr);
    m_tree.AddUser(User(16, "Me", 3), Dept(3));
    EXPECT_EQ(TopIds(m_tree).front(), 16);
    EXPECT_EQ(Dept(3)->children.front()->user.userId, 16);

    EXPECT_TRUE(m_tree.SetPresenter(16, 2));
    EXPECT_TRUE(m_tree.SetSpeak(16, 2));
    // SetBroadcast takes a channel id, not a user id. User ids are multiples of 8 and the low
    // three bits hold the channel, so 17 is channel 1 of user 16 and sets bit 0x02 in both of his
    // copies.
    EXPECT_TRUE(m_tree.SetBroadcast(16 + 1, true));
    for (Node *node : m_tree.UserNodes(16)) {
        EXPECT_EQ(node->user.presenter, 2);
        EXPECT_EQ(node->user.speak, 2);
        EXPECT_EQ(node->user.broadcastBits, 0x02);
    }
    EXPECT_EQ(m_tree.UserNodes(16).size(), 2u);
    EXPECT_TRUE(m_tree.IsChannelFlagged(17));
    EXPECT_FALSE(m_tree.SetPresenter(99 * 8, 2)) << "unknown user";
}

TEST_F(ParticipantTreeTest, MovingAUserTakesHimToTheNewDepartmentOnly)
{
    AddCompany();
    m_tree.AddUser(User(8, "Ann", 3), Dept(3));
    // The target is a key, so Support is 4 + 10. The old copy must go as well, or he would be
    // counted in both departments.
    m_tree.MoveUserToDepartment(8, 4 + 10);
    EXPECT_EQ(m_tree.CountUsers(Dept(3)), 0);
    EXPECT_EQ(m_tree.CountUsers(Dept(4)), 1);
    EXPECT_EQ(m_tree.UserNodes(8).size(), 1u);
    // An unknown department puts him at the top.
    m_tree.MoveUserToDepartment(8, 77);
    EXPECT_EQ(TopIds(m_tree).back(), 8);
}

// The nodes of a participant as a walk of the whole tree finds them, depth first, those of
// participants who left (still in the tree until they are dropped) aside.
void WalkIds(const Node &node, uint16_t id, std::vector<const Node *> &found)
{
    // A removed node is skipped with everything below it. A match is noted before its children are
    // walked, which gives the top-down order that UserNodes has to reproduce.
    for (const auto &child : node.children) {
        if (child->removed)
            continue;
        if (!child->isDepartment && child->user.userId == id)
            found.push_back(child.get());
        WalkIds(*child, id, found);
    }
}

// The tree has no root node, only a list of top nodes, so these are checked here before the
// recursion takes over their children.
std::vector<const Node *> WalkedNodes(const CParticipantTree &tree, uint16_t id)
{
    std::vector<const Node *> found;
    for (const auto &top : tree.TopNodes()) {
        if (top->removed)
            continue;
        if (!top->isDepartment && top->user.userId == id)
            found.push_back(top.get());
        WalkIds(*top, id, found);
    }
    return found;
}

// One named change to the tree. The steps run in order on the same tree, so each builds on what
// the earlier ones left, and moving or dropping one changes what the later ones test.
struct TreeStep
{
    const char *what;
    std::function<void(CParticipantTree &)> apply;
};

// The look-ups by id follow every way the tree changes: after each step they give what a walk
// of the whole tree gives, copies in tree order.
TEST_F(ParticipantTreeTest, LookupsByIdFollowEveryChange)
{
    // Departments are looked up while a step runs, since they do not exist yet when the list of
    // steps is built and may be replaced between steps.
    auto dept = [](CParticipantTree &t, uint32_t id) { return t.FindDepartment(id + 10); };
    const std::vector<TreeStep> steps = {
        {"departments and users", [&](CParticipantTree &t) {
             t.AddDepartment(Department(1, 0, "Company", true));
             t.AddDepartment(Department(2, 1, "Sales"));
             t.AddDepartment(Department(3, 2, "East"));
             t.AddDepartment(Department(4, 1, "Support"));
             t.AddUser(User(8, "Ann", 3), dept(t, 3));
             t.AddUser(User(24, "Cy", 4), dept(t, 4));
             t.AddUser(User(32, "Dee"), nullptr);
         }},
        {"the own user at the top and in his department", [&](CParticipantTree &t) {
             // The copy in the department is added first but the one at the top comes first in the
             // tree, so FindUser must return the later addition.
             t.SetSelfUser(16);
             t.AddUser(User(16, "Me", 3), dept(t, 3));
             t.AddUser(User(16, "Me", 3), nullptr);
         }},
        {"one user in two departments", [&](CParticipantTree &t) {
             t.AddUser(User(24, "Cy", 3), dept(t, 3));
         }},
        {"a department listed before its parent", [&](CParticipantTree &t) {
             // Department 5 is still unknown here, so Night shift and Eve wait without a parent.
             // When 5 arrives the whole subtree is moved under it, and the look-up must still lead
             // to Eve.
             t.AddDepartment(Department(6, 5, "Night shift"));
             t.AddUser(User(40, "Eve", 6), dept(t, 6));
             t.AddDepartment(Department(5, 1, "Shifts"));
         }},
        {"moved to another department", [&](CParticipantTree &t) {
             t.MoveUserToDepartment(8, 4 + 10);
             t.MoveUserToDepartment(16, 4 + 10);
         }},
        {"moved to an unknown department", [&](CParticipantTree &t) {
             t.MoveUserToDepartment(40, 99);
         }},
        {"a department replaced with its users", [&](CParticipantTree &t) {
             // Cy has a copy in East and another in Support. Only the one in East goes with the
             // replaced node, so the look-up has to drop that single copy and keep the other.
             t.AddDepartment(Department(3, 2, "East again"));
         }},
        {"removed", [&](CParticipantTree &t) {
             t.RemoveUser(24);
             t.RemoveUserNodes(32);
             t.RemoveUser(777);
         }},
        {"a crowd leaving: gone from the look-ups before its nodes are dropped",
         [&](CParticipantTree &t) {
             // These nodes are only marked and stay in the tree until DropRemovedNodes, yet the
             // look-ups must already treat them as gone. The id 777 was never added and must do no
             // harm.
             t.RemoveUserLater(8);
             t.RemoveUserLater(16);
             t.RemoveUserLater(777);
         }},
        {"one of them back before the drop", [&](CParticipantTree &t) {
             // Ann now has a marked node and a new one under the same id. The look-ups must give
             // only the new one, and the drop in the next step must not take it away.
             t.AddUser(User(8, "Ann again", 4), dept(t, 4));
         }},
        {"the crowd's nodes dropped", [&](CParticipantTree &t) { t.DropRemovedNodes(); }},
        {"a speaker ahead of others", [&](CParticipantTree &t) {
             // Speakers are inserted by rank instead of being appended, so the look-ups are also
             // tried with nodes placed among existing ones.
             ParticipantItem presenter = User(48, "Flo");
             presenter.presenter = 2;
             t.AddSpeaker(presenter);
             t.AddSpeaker(User(56, "Gus"));
         }},
        {"search results", [&](CParticipantTree &t) {
             // Id 8 is in the results twice, so the look-ups have to agree with the tree on
             // repeated ids as well.
             t.SetResults({User(8, "Ann"), User(64, "Hal"), User(8, "Ann")});
         }},
        {"cleared", [&](CParticipantTree &t) { t.Clear(); }},
        {"filled again", [&](CParticipantTree &t) {
             // Id 8 was in use before the clearing, so an entry left over in the look-ups would
             // show up here.
             t.AddDepartment(Department(1, 0, "Company", true));
             t.AddUser(User(8, "Ann", 1), dept(t, 1));
         }},
    };
    // No step adds 72, so it stands for an id that must give an empty list and a null pointer
    // throughout.
    const uint16_t ids[] = {8, 16, 24, 32, 40, 48, 56, 64, 72};
    for (const TreeStep &step : steps) {
        step.apply(m_tree);
        for (const uint16_t id : ids) {
            const std::vector<const Node *> walked = WalkedNodes(m_tree, id);
            const std::vector<Node *> nodes = m_tree.UserNodes(id);
            // Node addresses are compared, not just ids, so a stale pointer, a missing copy or a
            // wrong order fails. FindUser must return the first of the copies.
            EXPECT_EQ(std::vector<const Node *>(nodes.begin(), nodes.end()), walked)
                << step.what << ", id " << id;
            EXPECT_EQ(m_tree.FindUser(id), walked.empty() ? nullptr : walked.front())
                << step.what << ", id " << id;
        }
    }
}

// ---- Speakers order ------------------------------------------------------------------------

ParticipantItem Speaker(uint16_t id, uint8_t presenter, uint8_t speak)
{
    ParticipantItem user = User(id, QString::number(id));
    user.presenter = presenter;
    user.speak = speak;
    return user;
}

// The states give four ranks: presenter 2, then speak 2, then presenter 1 for the queue, then
// speak 1 for a request. A newcomer goes ahead of those of his own rank but behind higher ones:
// with 8 presenting and 16 speaking, a new speaker 24 lands between them.
TEST(ParticipantSpeakersOrder, ReadsPresenterSpeakersQueueRequestsWithNewcomersAhead)
{
    const struct
    {
        const char *what;
        std::vector<ParticipantItem> added;
        std::vector<uint16_t> order;
    } cases[] = {
        {"second speaker ahead of the first, behind the presenter",
         {Speaker(8, 2, 0), Speaker(16, 0, 2), Speaker(24, 0, 2)},
         {8, 24, 16}},
        {"a presenter always goes first",
         {Speaker(16, 0, 2), Speaker(24, 0, 1), Speaker(8, 2, 0)},
         {8, 16, 24}},
        {"queue after speakers, requests last",
         {Speaker(24, 0, 1), Speaker(32, 1, 0), Speaker(16, 0, 2)},
         {16, 32, 24}},
        {"a newcomer goes ahead of his own rank",
         {Speaker(24, 0, 1), Speaker(32, 0, 1)},
         {32, 24}},
    };
    for (const auto &c : cases) {
        // A new tree for each case, as the order depends on who was already in it.
        CParticipantTree tree(CParticipantTree::SpeakersTree);
        for (const ParticipantItem &user : c.added)
            tree.AddSpeaker(user);
        EXPECT_EQ(TopIds(tree), c.order) << c.what;
    }
}

// ---- Search ---------------------------------------------------------------------------------

TEST_F(ParticipantTreeTest, SearchFindsEveryMatchShortestSurplusFirst)
{
    // The word may stand anywhere in the name and in any case, so Joanne and ANNE match "ann".
    // Surplus is the name's length minus the word's: Hanna has 5 - 3 = 2 and comes before Joanne
    // with 6 - 3 = 3.
    AddCompany();
    m_tree.AddUser(User(8, "Annabel", 3), Dept(3));
    m_tree.AddUser(User(16, "Ann", 3), Dept(3));
    m_tree.AddUser(User(24, "Joanne", 4), Dept(4));
    m_tree.AddUser(User(32, "ANNE", 4), Dept(4));
    m_tree.AddUser(User(40, "Bob", 4), Dept(4));
    m_tree.AddUser(User(48, "Hanna", 4), Dept(4));
    m_tree.AddUser(User(56, "Yann", 4), Dept(4));
    std::vector<uint16_t> ids;
    for (const ParticipantItem &user : m_tree.Search("ann"))
        ids.push_back(user.userId);
    // Surplus 0, 1 (ANNE and Yann, both listed, in tree order), 2, 3, 4.
    EXPECT_EQ(ids, (std::vector<uint16_t>{16, 32, 56, 48, 24, 8}));
    EXPECT_TRUE(m_tree.Search("zed").empty());
}

TEST_F(ParticipantTreeTest, PresetWordsSearchByStateWhateverTheName)
{
    AddCompany();
    // Each of the four has one state that sets him apart. Al, who only asks to speak, must be in
    // none of the results, which shows that a request does not count as speaking.
    ParticipantItem presenter = User(8, "Pia", 3);
    presenter.presenter = 2;
    ParticipantItem chair = User(16, "Carl", 3);
    chair.kind = 0;
    ParticipantItem speaker = User(24, "Sue", 4);
    speaker.speak = 2;
    ParticipantItem asking = User(32, "Al", 4);
    asking.speak = 1;
    // The braces copy the items, so their states have to be set before this loop.
    for (const ParticipantItem &user : {presenter, chair, speaker, asking})
        m_tree.AddUser(user, Dept(user.department));
    const struct
    {
        unsigned textId;
        CParticipantTree::SearchKind kind;
        uint16_t found;
    } cases[] = {{2812, CParticipantTree::SearchKind::Presenters, 8},
                 {511, CParticipantTree::SearchKind::Chairs, 16},
                 {2824, CParticipantTree::SearchKind::Speakers, 24}};
    for (const auto &c : cases) {
        // The word is taken from the loaded language instead of being written out, so the test
        // holds in whichever language is loaded. None of the names needs to contain it.
        const QString word = GetLangString(c.textId);
        EXPECT_EQ(CParticipantTree::SearchKindOf(word), c.kind);
        const auto results = m_tree.Search(word);
        ASSERT_EQ(results.size(), 1u) << c.textId;
        EXPECT_EQ(results.front().userId, c.found);
    }
}

TEST_F(ParticipantTreeTest, ParticipantInTwoPlacesIsFoundOnce)
{
    m_tree.SetSelfUser(8);
    AddCompany();
    // The own user has a copy at the top and one in East. Both match, but the results list
    // participants and not nodes.
    m_tree.AddUser(User(8, "Ann", 3), nullptr);
    m_tree.AddUser(User(8, "Ann", 3), Dept(3));
    EXPECT_EQ(m_tree.Search("an").size(), 1u);
}

// ---- Lists and maps -------------------------------------------------------------------------

TEST_F(ParticipantTreeTest, RemovalClearsTheParticipantFromEveryListAndMap)
{
    AddCompany();
    m_tree.AddUser(User(8, "Ann", 3), Dept(3));
    // The speaker and present lists, the channel bits and the screen control are kept by id beside
    // the nodes. RemoveUser has to clear them too, or they would still name someone who is gone.
    m_tree.AddSpeakerId(8);
    m_tree.AddPresentId(8);
    m_tree.SetChannelBits(8, 0x03);
    m_tree.SetScreenControl(8, true);
    m_tree.RemoveUser(8);
    EXPECT_EQ(m_tree.FindUser(8), nullptr);
    EXPECT_TRUE(m_tree.Speakers().empty());
    EXPECT_TRUE(m_tree.PresentIds().empty());
    EXPECT_EQ(m_tree.ChannelBits(8), 0);
    EXPECT_FALSE(m_tree.HasScreenControl(8));
}

// A crowd's leavers removed later leave the tree in one drop: the others stay in their order,
// under their departments and counted there; one who left and came back before the drop stays
// once, with his new copy; a drop with nobody marked changes nothing.
TEST_F(ParticipantTreeTest, LeaversDroppedTogetherLeaveTheOthersInTheirPlaces)
{
    AddCompany();
    m_tree.SetSelfUser(8);
    // Six users go into East; the own user gets a second copy at the top and 56 is alone in
    // Support. This covers leavers between stayers, one with two copies and one who leaves his
    // department empty.
    for (const uint16_t id : {8, 16, 24, 32, 40, 48})
        m_tree.AddUser(User(id, QString::number(id), 3), Dept(3));
    m_tree.AddUser(User(8, "8", 3), nullptr);
    m_tree.AddUser(User(56, "56", 4), Dept(4));
    m_tree.AddPresentId(16);
    m_tree.SetChannelBits(32, 0x01);
    const auto idsUnder = [](const Node *parent) {
        std::vector<uint16_t> ids;
        for (const auto &child : parent->children) {
            if (!child->removed)
                ids.push_back(child->user.userId);
        }
        return ids;
    };

    for (const uint16_t id : {16, 32, 48, 56, 8})
        m_tree.RemoveUserLater(id);
    // 48 comes back while his old node is still marked in East, so the drop has to tell the two
    // nodes apart by their mark and not by id.
    m_tree.AddUser(User(48, "48 again", 3), Dept(3));
    // Gone from every look-up and walk at once.
    EXPECT_EQ(m_tree.FindUser(16), nullptr);
    // The lists and maps are cleared when the user is marked, not at the drop. The counts leave
    // marked nodes out as well: 24, 40 and the new 48 make 3, and Support shows 0.
    EXPECT_TRUE(m_tree.PresentIds().empty());
    EXPECT_EQ(m_tree.ChannelBits(32), 0);
    EXPECT_EQ(m_tree.UserCount(), 3);
    EXPECT_EQ(m_tree.DepartmentText(Dept(4)), QStringLiteral("Support(0)"));
    for (const Node *node : m_tree.VisibleNodes())
        EXPECT_FALSE(node->removed);

    m_tree.DropRemovedNodes();
    // 24 and 40 keep their order and 48 stands last, where his return put him. At the top only
    // Company is left, since the own user's copy there was dropped too.
    EXPECT_EQ(idsUnder(Dept(3)), (std::vector<uint16_t>{24, 40, 48}));
    EXPECT_TRUE(idsUnder(Dept(4)).empty());
    EXPECT_EQ(TopIds(m_tree), std::vector<uint16_t>{0});
    EXPECT_EQ(m_tree.DepartmentText(Dept(3)), QStringLiteral("East(3)"));
    ASSERT_NE(m_tree.FindUser(48), nullptr);
    EXPECT_EQ(m_tree.FindUser(48)->user.name, QStringLiteral("48 again"));
    // The marks were used up by the first drop, so a second one must not touch 48 or anyone else.
    m_tree.DropRemovedNodes();
    EXPECT_EQ(idsUnder(Dept(3)), (std::vector<uint16_t>{24, 40, 48}));
}

// Id 0 means nobody, so the setters ignore it and the add calls return null. Eight channel bits
// set for it must not raise the channel count either.
TEST_F(ParticipantTreeTest, IdZeroIsNeverStored)
{
    m_tree.AddSpeakerId(0);
    m_tree.AddPresentId(0);
    m_tree.SetChannelBits(0, 0xFF);
    m_tree.SetScreenControl(0, true);
    EXPECT_EQ(m_tree.AddUser(User(0, "Nobody"), nullptr), nullptr);
    EXPECT_EQ(m_tree.AddSpeaker(User(0, "Nobody")), nullptr);
    EXPECT_TRUE(m_tree.Speakers().empty());
    EXPECT_TRUE(m_tree.PresentIds().empty());
    EXPECT_EQ(m_tree.CountFlaggedChannels(), 0);
    EXPECT_FALSE(m_tree.HasScreenControl(0));
    EXPECT_TRUE(m_tree.TopNodes().empty());
}

TEST_F(ParticipantTreeTest, ChannelMapCountsChannelsZeroToSixAndListsAllEight)
{
    m_tree.SetChannelBits(8, 0x81);  // channels 0 and 7
    m_tree.SetChannelBits(16, 0x06); // channels 1 and 2
    // Bit 7 of user 8 is left out of the count, so channel 0 of user 8 and channels 1 and 2 of
    // user 16 make 3. The list has it as 8 + 7 = 15, beside 8, 17 and 18.
    EXPECT_EQ(m_tree.CountFlaggedChannels(), 3);
    EXPECT_EQ(m_tree.FlaggedChannels(), (std::vector<uint16_t>{8, 15, 17, 18}));
    EXPECT_TRUE(m_tree.IsChannelFlagged(15));
    EXPECT_FALSE(m_tree.IsChannelFlagged(9));
}

TEST_F(ParticipantTreeTest, SpeakStateKeepsTheSpeakerList)
{
    m_tree.AddUser(User(8, "Ann"), nullptr);
    // State 2 puts him on the speaker list. Falling back to 1, a request, leaves him there, so
    // being on the list does not prove that he is speaking now.
    m_tree.SetSpeak(8, 2);
    EXPECT_EQ(m_tree.Speakers().count(8), 1u);
    m_tree.SetSpeak(8, 1);
    EXPECT_EQ(m_tree.Speakers().count(8), 1u) << "only 0 takes him out";
    m_tree.SetSpeak(8, 0);
    EXPECT_TRUE(m_tree.Speakers().empty());
}

TEST(ParticipantItemTest, RecordFieldsAreCopiedAndTheNameBoundedToItsField)
{
    ST_USER_ITEM_DEPT record{};
    record.userId = 1000;
    // All 32 places are filled with letters and no terminating zero follows, so FromRecord must
    // stop at the field's end instead of searching for one.
    for (int i = 0; i < 32; ++i)
        record.name[i] = u'A' + char16_t(i % 26);
    record.kind = 5;
    record.sortValue = 7;
    record.floorState = 2;
    record.byte80 = 1;
    record.openChannels = 0x01;
    record.request82 = 1;
    record.channels = 0x03;
    record.channelCount = 2;
    record.reserved92[9] = 1;
    const ParticipantItem item = ParticipantItem::FromRecord(record);
    EXPECT_EQ(item.name.size(), 32);
    EXPECT_EQ(item.kind, 5);
    // The key is the record's sort value plus 10, here 7 + 10 = 17, the same offset that
    // Department() uses above.
    EXPECT_EQ(item.DepartmentKey(), 17u);
    EXPECT_EQ(item.speak, 2);
    EXPECT_EQ(item.presenter, 1);
    EXPECT_EQ(item.broadcastBits, 0x01);
    // Nothing in the record was set for receiving, so this must stay 0 although the broadcast and
    // video bits beside it are filled.
    EXPECT_EQ(item.receiveBits, 0);
    EXPECT_EQ(item.audio, 1);
    EXPECT_EQ(item.videoBits, 0x03);
    EXPECT_EQ(item.channelCount, 2);
    EXPECT_TRUE(item.HasExtraSpeakerFlag());
}

} // namespace
