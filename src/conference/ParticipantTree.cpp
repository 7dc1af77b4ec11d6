/*
 * Keeps the participant list as a tree of department and user nodes, in which one user may have
 * several rows. Each node is owned by its parent's child list, while two indexes, by department
 * key and by user id, hold plain pointers into the tree. Those entries must go before a node is
 * destroyed. State changes reach the rows through the user index. Separate sets and maps by user
 * id hold speakers, present users and channel bits, and can have entries for users without a row.
 * Leaving users are removed at once, or marked and dropped together later.
 */
#include "conference/ParticipantTree.h"

#include "foundation/ConfigManger.h"

#include <algorithm>
#include <functional>

namespace {

// Search texts that select by role instead of by name; SearchKindOf compares them with the whole
// text entered.
constexpr unsigned kTextSearchPresenters = 2812;
constexpr unsigned kTextSearchChairs = 511;
constexpr unsigned kTextSearchSpeakers = 2824;

using Node = CParticipantTree::Node;

// Every node below `node`, those of participants who left aside.
void Walk(const Node &node, const std::function<void(Node &)> &visit)
{
    // The starting node itself is not visited, and nothing below a removed node is either. Parents
    // come before their children, so the first match is the topmost row. The visitor must not add
    // or remove children, as that would upset the running loops.
    for (const auto &child : node.children) {
        if (child->removed)
            continue;
        visit(*child);
        Walk(*child, visit);
    }
}

void DropRemoved(Node &node)
{
    // Marked children are freed with everything below them, so the recursion meets only nodes that
    // stay.
    std::erase_if(node.children, [](const std::unique_ptr<Node> &child) { return child->removed; });
    for (const auto &child : node.children)
        DropRemoved(*child);
}

void CollectIds(const Node &node, std::set<uint16_t> &ids)
{
    // The set makes a user with several rows count once.
    Walk(node, [&ids](Node &n) {
        if (!n.isDepartment)
            ids.insert(n.user.userId);
    });
}

} // namespace

int CParticipantTree::Node::Depth() const
{
    // The root has depth 0 and its direct children depth 1.
    int depth = 0;
    for (const Node *n = parent; n; n = n->parent)
        ++depth;
    return depth;
}

// ---- Nodes ----------------------------------------------------------------------------------

CParticipantTree::Node *CParticipantTree::AddDepartment(const DepartmentItem &department)
{
    // A department with a known key replaces the old one together with all that hangs below it.
    // Both indexes are cleaned while the nodes still exist; dropping the result of Detach then
    // destroys the subtree.
    if (Node *old = FindDepartment(department.key)) {
        RemoveDepartmentIndex(old);
        ForgetUsers(*old);
        Detach(old);
    }
    auto node = std::make_unique<Node>();
    node->isDepartment = true;
    node->department = department;
    Node *parent = &m_root;
    // A department that names itself as parent, or whose parent is not known yet, goes to the top.
    // The self check keeps the tree free of a loop.
    if (!department.top && department.ParentKey() != department.key) {
        if (Node *found = FindDepartment(department.ParentKey()))
            parent = found;
    }
    Node *added = node.get();
    added->parent = parent;
    parent->children.push_back(std::move(node));
    m_departments[department.key] = added;
    // Children that came before it wait at the top.
    std::vector<Node *> orphans;
    // Collected first and moved afterwards, because Detach erases from the very list this loop
    // runs over. A child with parent id 5 waits at the top until the department with key 15
    // arrives.
    for (const auto &top : m_root.children) {
        if (top->isDepartment && top.get() != added && !top->department.top &&
            top->department.ParentKey() == department.key && top->department.key != department.key)
            orphans.push_back(top.get());
    }
    for (Node *orphan : orphans) {
        // Only ownership moves: the node keeps its address and its children, so the index entries
        // for the whole subtree stay valid.
        std::unique_ptr<Node> moved = Detach(orphan);
        moved->parent = added;
        added->children.push_back(std::move(moved));
    }
    return added;
}

CParticipantTree::Node *CParticipantTree::AddUser(const ParticipantItem &user, Node *parent)
{
    // Id 0 stands for no user and gets no row.
    if (user.userId == 0)
        return nullptr;
    Node *under = parent ? parent : &m_root;
    auto node = std::make_unique<Node>();
    node->user = user;
    node->parent = under;
    Node *added = node.get();
    // The own user goes before his siblings; others are appended in the order they come.
    if (user.userId == m_selfId)
        under->children.insert(under->children.begin(), std::move(node));
    else
        under->children.push_back(std::move(node));
    IndexUser(added);
    return added;
}

// Order in the speakers list: presenter 0, speaker 1, waiting for the presenter role 2, asking for
// the floor 3, and -1 for none of these. The presenter state is tested first, so someone who
// speaks while waiting for that role gets 2 and not 1.
int CParticipantTree::Rank(const ParticipantItem &user)
{
    if (user.presenter == 2)
        return 0;
    if (user.presenter == 1)
        return 2;
    if (user.speak == 2 || user.HasExtraSpeakerFlag())
        return 1;
    if (user.speak == 1)
        return 3;
    return -1;
}

int CParticipantTree::WantedRank(const ParticipantItem &user)
{
    // A user without a rank is placed like one who asks for the floor, in the last group.
    const int rank = Rank(user);
    return rank < 0 ? 3 : rank;
}

CParticipantTree::Node *CParticipantTree::AddSpeaker(const ParticipantItem &user)
{
    if (user.userId == 0)
        return nullptr;
    const int wanted = WantedRank(user);
    auto &top = m_root.children;
    size_t at = 0;
    // The new row goes before the first row of the same or a higher rank, so it leads its own
    // group. With rows ranked 0, 1, 3 a new 1 goes to index 1; if no row qualifies it goes to the
    // end. A presenter skips the search and takes index 0.
    if (wanted != 0) {
        int previous = 0;
        for (; at < top.size(); ++at) {
            if (top[at]->removed)
                continue;
            const int rank = top[at]->isDepartment ? -1 : Rank(top[at]->user);
            // A row without a rank takes that of the row before it, so it does not split a group:
            // ranks 0, -1, 2 count as 0, 0, 2, and a new 1 goes to index 2.
            const int effective = rank < 0 ? previous : rank;
            previous = effective;
            if (effective >= wanted)
                break;
        }
    }
    auto node = std::make_unique<Node>();
    node->user = user;
    node->parent = &m_root;
    Node *added = node.get();
    top.insert(top.begin() + std::ptrdiff_t(at), std::move(node));
    IndexUser(added);
    return added;
}

// Takes the node out of its parent and hands its ownership to the caller, who destroys the subtree
// by dropping the result. The node must have a parent, which the root has not. The indexes are not
// touched, so a caller that drops the node has to clean them first.
std::unique_ptr<CParticipantTree::Node> CParticipantTree::Detach(Node *node)
{
    Node *parent = node->parent;
    auto &siblings = parent->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it) {
        if (it->get() == node) {
            // Moved out before the erase, which would otherwise destroy the node along with its
            // slot.
            std::unique_ptr<Node> owned = std::move(*it);
            siblings.erase(it);
            owned->parent = nullptr;
            return owned;
        }
    }
    return nullptr;
}

void CParticipantTree::IndexUser(Node *node)
{
    if (!node->isDepartment && node->user.userId != 0)
        m_userNodes[node->user.userId].push_back(node);
}

void CParticipantTree::ForgetUsers(const Node &subtree)
{
    auto forget = [this](const Node &n) {
        if (n.isDepartment)
            return;
        const auto it = m_userNodes.find(n.user.userId);
        if (it == m_userNodes.end())
            return;
        auto &nodes = it->second;
        nodes.erase(std::remove(nodes.begin(), nodes.end(), &n), nodes.end());
        // No empty list stays behind, so an id found in the index has at least one row.
        if (nodes.empty())
            m_userNodes.erase(it);
    };
    // Walk leaves out its starting node, so that one is handled here. It also skips marked nodes,
    // whose entries RemoveUserLater has already taken out. Rows of the same users elsewhere in the
    // tree keep theirs.
    forget(subtree);
    Walk(subtree, forget);
}

bool CParticipantTree::DepthFirstBefore(const Node *a, const Node *b)
{
    // The chains from the top down; below the last common node, the sibling that comes
    // first goes first, and a node goes before what hangs under it.
    auto chain = [](const Node *node) {
        std::vector<const Node *> nodes;
        for (; node; node = node->parent)
            nodes.push_back(node);
        std::reverse(nodes.begin(), nodes.end());
        return nodes;
    };
    const std::vector<const Node *> left = chain(a);
    const std::vector<const Node *> right = chain(b);
    size_t i = 0;
    while (i < left.size() && i < right.size() && left[i] == right[i])
        ++i;
    // One chain is the start of the other, so the shorter one belongs to the ancestor, which goes
    // first. For the same node on both sides the lengths are equal and the answer is false, as
    // sorting requires.
    if (i == left.size() || i == right.size())
        return left.size() < right.size();
    // Without a common root there is no order between the nodes, and no common parent to search
    // below.
    if (i == 0)
        return false;
    for (const auto &child : left[i - 1]->children) {
        if (child.get() == left[i])
            return true;
        if (child.get() == right[i])
            return false;
    }
    return false;
}

void CParticipantTree::RemoveDepartmentIndex(Node *node)
{
    auto forget = [this](Node &n) {
        if (!n.isDepartment)
            return;
        auto it = m_departments.find(n.department.key);
        // The entry is removed only if it points to this node, so another node registered under
        // the same key keeps its entry.
        if (it != m_departments.end() && it->second == &n)
            m_departments.erase(it);
    };
    forget(*node);
    Walk(*node, forget);
}

void CParticipantTree::RemoveUserNodes(uint16_t userId)
{
    // UserNodes returns a copy, so ForgetUsers can change the index while this loop runs.
    for (Node *node : UserNodes(userId)) {
        ForgetUsers(*node);
        Detach(node);
    }
}

void CParticipantTree::RemoveUser(uint16_t userId)
{
    m_present.erase(userId);
    m_received.erase(userId);
    m_channels.erase(userId);
    m_speakers.erase(userId);
    m_screenControl.erase(userId);
    RemoveUserNodes(userId);
}

void CParticipantTree::RemoveUserLater(uint16_t userId)
{
    m_present.erase(userId);
    m_received.erase(userId);
    m_channels.erase(userId);
    m_speakers.erase(userId);
    m_screenControl.erase(userId);
    // The rows leave the index at once, so lookups no longer find them, but the nodes keep their
    // place and address until DropRemovedNodes. This also spares each leaver the search through
    // his siblings that Detach makes.
    for (Node *node : UserNodes(userId)) {
        ForgetUsers(*node);
        node->removed = true;
        ++m_removedNodes;
    }
}

void CParticipantTree::DropRemovedNodes()
{
    // One pass drops all the marked rows together; with none marked the tree is not walked.
    // Pointers to marked nodes are invalid afterwards.
    if (m_removedNodes == 0)
        return;
    DropRemoved(m_root);
    m_removedNodes = 0;
}

void CParticipantTree::Clear()
{
    // Marked nodes go with the others, so nothing is left to drop. The sets and maps by user id
    // are not cleared here.
    m_removedNodes = 0;
    m_root.children.clear();
    m_departments.clear();
    m_userNodes.clear();
}

void CParticipantTree::MoveUserToDepartment(uint16_t userId, uint32_t key)
{
    const std::vector<Node *> nodes = UserNodes(userId);
    if (nodes.empty())
        return;
    Node *target = FindDepartment(key);
    // A copy, because the node it comes from may be destroyed in the loop below.
    const ParticipantItem user = nodes.front()->user;
    bool hadPlace = false;
    for (Node *node : nodes) {
        // The own user's own row at the top stays where it is.
        if (node->parent == &m_root && userId == m_selfId)
            continue;
        hadPlace = true;
        ForgetUsers(*node);
        Detach(node);
    }
    // Only the own top row exists and the department is unknown: adding him now would put a second
    // row at the top. With other rows removed, an unknown department places him at the top
    // instead.
    if (!hadPlace && !target)
        return;
    Node *added = AddUser(user, target);
    // Turns the key back into the department's own value: 17 gives 7. Keys below 10 give 0, as the
    // unsigned subtraction would wrap round.
    if (added)
        added->user.department = key >= 10 ? key - 10 : 0;
}

// ---- State ----------------------------------------------------------------------------------

template <class Fn>
bool CParticipantTree::ForEachCopy(uint16_t userId, Fn fn)
{
    // Changes each row of the user, so that his copies agree. The answer is false when he has no
    // row.
    const std::vector<Node *> nodes = UserNodes(userId);
    for (Node *node : nodes)
        fn(node->user);
    return !nodes.empty();
}

bool CParticipantTree::SetPresenter(uint16_t userId, uint8_t state)
{
    // Only the stored state changes; no row moves, even if the new state gives another rank.
    return ForEachCopy(userId, [state](ParticipantItem &user) { user.presenter = state; });
}

bool CParticipantTree::SetSpeak(uint16_t userId, uint8_t state)
{
    bool extra = false;
    const bool found = ForEachCopy(userId, [&](ParticipantItem &user) {
        user.speak = state;
        extra = extra || user.HasExtraSpeakerFlag();
    });
    // Speaking or the extra flag enters him in the speaker set. State 0 without the flag takes him
    // out, while state 1 without it leaves the set as it was.
    if (state == 2 || extra)
        AddSpeakerId(userId);
    else if (state == 0)
        m_speakers.erase(userId);
    return found;
}

bool CParticipantTree::SetKind(uint16_t userId, uint8_t kind)
{
    const bool found = ForEachCopy(userId, [kind](ParticipantItem &user) { user.kind = kind; });
    // The set of present users follows the kind even when he has no row.
    if (kind == 0 || kind == 5)
        AddPresentId(userId);
    else
        m_present.erase(userId);
    return found;
}

bool CParticipantTree::SetBroadcast(uint16_t mediaId, bool on)
{
    // A media id is the user id plus the channel in the low three bits: 0x012B is channel 3 of
    // user 0x0128, with the bit 0x08.
    const uint16_t userId = mediaId & 0xFFF8;
    const uint8_t bit = uint8_t(1u << (mediaId & 7));
    auto apply = [on, bit](uint8_t bits) { return uint8_t(on ? (bits | bit) : (bits & ~bit)); };
    // The map is updated whether or not he has a row; the result tells only about the rows.
    SetChannelBits(userId, apply(ChannelBits(userId)));
    return ForEachCopy(userId, [&](ParticipantItem &user) {
        user.broadcastBits = apply(user.broadcastBits);
    });
}

bool CParticipantTree::Refresh(const ST_USER_ITEM_DEPT &record)
{
    return ForEachCopy(record.userId, [&record](ParticipantItem &user) { user.Refresh(record); });
}

void CParticipantTree::SetOwnStates(uint8_t videoBits, uint8_t audio, uint8_t channelCount,
                                    uint8_t spare)
{
    // Without a row for the own user, or while his id is 0, this changes nothing.
    ForEachCopy(m_selfId, [&](ParticipantItem &user) {
        user.videoBits = videoBits;
        user.audio = audio;
        user.channelCount = channelCount;
        user.spare = spare;
    });
}

// ---- Lookups --------------------------------------------------------------------------------

CParticipantTree::Node *CParticipantTree::FindDepartment(uint32_t key) const
{
    const auto it = m_departments.find(key);
    return it == m_departments.end() ? nullptr : it->second;
}

CParticipantTree::Node *CParticipantTree::FindUser(uint16_t userId) const
{
    const std::vector<Node *> nodes = UserNodes(userId);
    return nodes.empty() ? nullptr : nodes.front();
}

const ParticipantItem *CParticipantTree::FindUserItem(uint16_t userId) const
{
    // Takes media ids too: the index knows only user ids, so the channel bits are cleared first.
    const Node *node = FindUser(uint16_t(userId & 0xFFF8));
    return node ? &node->user : nullptr;
}

std::vector<CParticipantTree::Node *> CParticipantTree::UserNodes(uint16_t userId) const
{
    const auto it = m_userNodes.find(userId);
    if (userId == 0 || it == m_userNodes.end())
        return {};
    std::vector<Node *> nodes(it->second.begin(), it->second.end());
    // The index lists rows in the order they were added, which moves and insertions make differ
    // from the tree's order. Callers that take the first row rely on the topmost one being in
    // front.
    if (nodes.size() > 1)
        std::sort(nodes.begin(), nodes.end(), DepthFirstBefore);
    return nodes;
}

CParticipantTree::Node *CParticipantTree::FindUserByName(const QString &name) const
{
    Node *found = nullptr;
    Walk(m_root, [&](Node &n) {
        // The walk cannot be stopped, so later matches are passed over and the topmost one stays.
        // Names must agree exactly, including case.
        if (!found && !n.isDepartment && n.user.name == name)
            found = &n;
    });
    return found;
}

int CParticipantTree::CountUsers(const Node *department) const
{
    if (!department)
        return 0;
    std::set<uint16_t> ids;
    CollectIds(*department, ids);
    return int(ids.size());
}

QString CParticipantTree::DepartmentText(const Node *department) const
{
    if (!department)
        return QString();
    return QStringLiteral("%1(%2)").arg(department->department.name).arg(CountUsers(department));
}

std::vector<CParticipantTree::Node *> CParticipantTree::VisibleNodes() const
{
    std::vector<Node *> nodes;
    std::function<void(const Node &)> add = [&](const Node &parent) {
        for (const auto &child : parent.children) {
            if (child->removed)
                continue;
            nodes.push_back(child.get());
            // A collapsed department is listed itself, but nothing below it is.
            if (child->isDepartment && child->expanded)
                add(*child);
        }
    };
    add(m_root);
    return nodes;
}

int CParticipantTree::UserCount() const
{
    return CountUsers(&m_root);
}

// ---- Search ---------------------------------------------------------------------------------

CParticipantTree::SearchKind CParticipantTree::SearchKindOf(const QString &text)
{
    if (text == GetLangString(kTextSearchPresenters))
        return SearchKind::Presenters;
    if (text == GetLangString(kTextSearchChairs))
        return SearchKind::Chairs;
    if (text == GetLangString(kTextSearchSpeakers))
        return SearchKind::Speakers;
    return SearchKind::NamePart;
}

std::vector<ParticipantItem> CParticipantTree::Search(const QString &text) const
{
    const SearchKind kind = SearchKindOf(text);
    const QString lower = text.toLower();
    std::multimap<qsizetype, ParticipantItem> matches;
    std::set<uint16_t> seen;
    Walk(m_root, [&](Node &n) {
        // A user who has already matched is skipped in his other rows, so he appears once in the
        // results.
        if (n.isDepartment || seen.count(n.user.userId))
            return;
        const ParticipantItem &user = n.user;
        bool match = false;
        switch (kind) {
        case SearchKind::Presenters: match = user.presenter == 2; break;
        // Kind 5, the temporary administrator, is not matched here.
        case SearchKind::Chairs: match = user.kind == 0; break;
        case SearchKind::Speakers: match = user.speak == 2; break;
        case SearchKind::NamePart: match = user.name.toLower().contains(lower); break;
        }
        if (!match)
            return;
        seen.insert(user.userId);
        // Sorted by how much longer the name is than the search text, so the closest match comes
        // first: for "an", "Ann" has 1 and "Hanna" 3. Equal values stay in tree order. In a search
        // by role this amounts to sorting by name length.
        matches.emplace(user.name.size() - text.size(), user);
    });
    std::vector<ParticipantItem> results;
    results.reserve(matches.size());
    for (const auto &[surplus, user] : matches)
        results.push_back(user);
    return results;
}

void CParticipantTree::SetResults(const std::vector<ParticipantItem> &results)
{
    Clear();
    for (const ParticipantItem &user : results) {
        // Added directly and not through AddUser, which would put the own user first and so break
        // the order of the results.
        auto node = std::make_unique<Node>();
        node->user = user;
        node->parent = &m_root;
        Node *added = node.get();
        m_root.children.push_back(std::move(node));
        IndexUser(added);
    }
}

// ---- Lists and maps -------------------------------------------------------------------------

void CParticipantTree::AddSpeakerId(uint16_t userId)
{
    if (userId != 0)
        m_speakers.insert(userId);
}

void CParticipantTree::AddPresentId(uint16_t userId)
{
    if (userId != 0)
        m_present.insert(userId);
}

void CParticipantTree::SetChannelBits(uint16_t userId, uint8_t bits)
{
    // Zero bits are stored as well; ChannelBits answers 0 both for such an entry and for a missing
    // one.
    if (userId != 0)
        m_channels[userId] = bits;
}

uint8_t CParticipantTree::ChannelBits(uint16_t userId) const
{
    const auto it = m_channels.find(userId);
    return it == m_channels.end() ? 0 : it->second;
}

bool CParticipantTree::IsChannelFlagged(uint16_t mediaId) const
{
    return (ChannelBits(mediaId & 0xFFF8) >> (mediaId & 7)) & 1;
}

std::vector<uint16_t> CParticipantTree::FlaggedChannels() const
{
    std::vector<uint16_t> ids;
    for (const auto &[userId, bits] : m_channels) {
        for (int n = 0; n < 8; ++n) {
            // Puts user id and channel together again: user 0x0128 with bits 0x05 gives 0x0128 and
            // 0x012A.
            if (bits & (1u << n))
                ids.push_back(uint16_t(userId + n));
        }
    }
    return ids;
}

int CParticipantTree::CountFlaggedChannels() const
{
    int count = 0;
    for (const auto &[userId, bits] : m_channels) {
        for (int n = 0; n < 7; ++n)
            count += (bits >> n) & 1;
    }
    return count;
}

int CParticipantTree::ReceivedChannelCount() const
{
    int count = 0;
    for (const auto &[userId, bits] : m_received) {
        // Counts channels and not users, so a participant received on two channels adds 2.
        for (int n = 0; n < 8; ++n)
            count += (bits >> n) & 1;
    }
    return count;
}

void CParticipantTree::SetScreenControl(uint16_t userId, bool on)
{
    if (userId == 0)
        return;
    if (on)
        m_screenControl.insert(userId);
    else
        m_screenControl.erase(userId);
}
