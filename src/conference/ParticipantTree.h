#pragma once

#include "conference/ParticipantItem.h"

#include <QString>
#include <QVarLengthArray>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

// The participants of the conference as one of the participant panel's trees keeps them: in
// the main tree under department nodes, in the speakers tree as a flat list in speaker order,
// in the search tree as the results of a search. A participant can stand several times in the
// main tree (the own user also at the top); every state change reaches each of his copies.
// Besides the nodes it keeps the ids of the speakers, the present (chair-kind) participants,
// the broadcast and received channels per participant and the participants given screen
// control. Id 0 is never stored. Used on the UI thread only.
class CParticipantTree
{
public:
    enum Mode { MainTree = 0, SpeakersTree = 1, SearchTree = 2 };
    // What a search text selects (the three preset words of the find box, or a name part).
    enum class SearchKind { NamePart = 0, Presenters = 1, Chairs = 2, Speakers = 3 };

    struct Node
    {
        bool isDepartment = false;
        bool expanded = true;
        bool removed = false;        // its participant left: it goes at DropRemovedNodes
        uint8_t hoverZone = 0;       // 0 none, 1 row, 2..4 the row buttons from the right
        ParticipantItem user;
        DepartmentItem department;
        Node *parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;

        int Depth() const;           // 1 for a top node
    };

    explicit CParticipantTree(Mode mode = MainTree) : m_mode(mode) {}

    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode) { m_mode = mode; }
    void SetSelfUser(uint16_t userId) { m_selfId = userId; }
    uint16_t SelfUser() const { return m_selfId; }

    // ---- Nodes
    // Adds a department; one with the same key goes first with everything below it. It goes
    // under its parent department when that is listed, else to the top; departments at the
    // top whose parent it is move under it, so the order in which they come does not matter.
    Node *AddDepartment(const DepartmentItem &department);
    // Adds a participant under the node (null: the top). The own user goes first, others
    // last. Ignored for id 0.
    Node *AddUser(const ParticipantItem &user, Node *parent);
    // Adds a participant to the top of the speakers list at his place in speaker order:
    // presenter, speakers, presenter queue, floor requests; a newcomer goes ahead of those
    // of his own rank.
    Node *AddSpeaker(const ParticipantItem &user);
    // Removes every copy of the participant and his ids from every list and map.
    void RemoveUser(uint16_t userId);
    // Removes the copies of the participant from the tree only.
    void RemoveUserNodes(uint16_t userId);
    // RemoveUser for one of a crowd leaving: he is gone from every list, map and look-up at
    // once, and every walk of the tree passes his copies by, but they stay in their parents
    // until DropRemovedNodes takes the crowd's out in one pass (one by one, each removal moved
    // every sibling after it).
    void RemoveUserLater(uint16_t userId);
    void DropRemovedNodes();
    void Clear();
    // The participant's copies below departments move to the department of the key (the top
    // when it is not listed); his copy at the top of the own user stays.
    void MoveUserToDepartment(uint16_t userId, uint32_t key);

    // ---- State of every copy of a participant (false when he is not listed)
    bool SetPresenter(uint16_t userId, uint8_t state);
    bool SetSpeak(uint16_t userId, uint8_t state);
    bool SetKind(uint16_t userId, uint8_t kind);
    // Bit (mediaId & 7) of the broadcast bits of participant (mediaId & ~7).
    bool SetBroadcast(uint16_t mediaId, bool on);
    bool Refresh(const ST_USER_ITEM_DEPT &record);
    // The own user's channel values: video bits, audio flag, channel count and spare state.
    void SetOwnStates(uint8_t videoBits, uint8_t audio, uint8_t channelCount, uint8_t spare);

    // ---- Lookups
    const std::vector<std::unique_ptr<Node>> &TopNodes() const { return m_root.children; }
    Node *FindDepartment(uint32_t key) const;
    // The first copy of the participant (depth first), or null.
    Node *FindUser(uint16_t userId) const;
    const ParticipantItem *FindUserItem(uint16_t userId) const;
    std::vector<Node *> UserNodes(uint16_t userId) const;
    // The first participant whose display name is the text.
    Node *FindUserByName(const QString &name) const;
    // Participants below a department, each counted once.
    int CountUsers(const Node *department) const;
    // "name(count)" of a department node.
    QString DepartmentText(const Node *department) const;
    // The nodes as shown: depth first, below expanded departments only.
    std::vector<Node *> VisibleNodes() const;
    int UserCount() const;

    // ---- Search
    static SearchKind SearchKindOf(const QString &text);
    // The participants that match, fewest surplus characters first, in tree order among equal
    // surplus; every match is listed, each participant once.
    std::vector<ParticipantItem> Search(const QString &text) const;
    // Fills this tree's top with the results.
    void SetResults(const std::vector<ParticipantItem> &results);

    // ---- Lists and maps of ids
    const std::set<uint16_t> &Speakers() const { return m_speakers; }
    void AddSpeakerId(uint16_t userId);
    void RemoveSpeakerId(uint16_t userId) { m_speakers.erase(userId); }
    const std::set<uint16_t> &PresentIds() const { return m_present; }
    void AddPresentId(uint16_t userId);
    void RemovePresentId(uint16_t userId) { m_present.erase(userId); }
    void SetChannelBits(uint16_t userId, uint8_t bits);
    uint8_t ChannelBits(uint16_t userId) const;
    bool IsChannelFlagged(uint16_t mediaId) const;
    // Media ids of every broadcast channel.
    std::vector<uint16_t> FlaggedChannels() const;
    // Broadcast channels 0..6 over every participant.
    int CountFlaggedChannels() const;
    void ClearChannels() { m_channels.clear(); }
    int ReceivedChannelCount() const;
    void ClearReceived() { m_received.clear(); }
    // Participants given screen control from the tree.
    bool HasScreenControl(uint16_t userId) const { return m_screenControl.count(userId) != 0; }
    void SetScreenControl(uint16_t userId, bool on);
    void ClearScreenControl() { m_screenControl.clear(); }

private:
    static int Rank(const ParticipantItem &user);
    static int WantedRank(const ParticipantItem &user);
    std::unique_ptr<Node> Detach(Node *node);
    // The id index of the participants' nodes follows every node added and every subtree
    // dropped.
    void IndexUser(Node *node);
    void ForgetUsers(const Node &subtree);
    static bool DepthFirstBefore(const Node *a, const Node *b);
    void RemoveDepartmentIndex(Node *node);
    template <class Fn>
    bool ForEachCopy(uint16_t userId, Fn fn);

    Mode m_mode;
    uint16_t m_selfId = 0;
    Node m_root;
    std::map<uint32_t, Node *> m_departments;
    // Every node of each participant (id 0 never), in the order they were added; nearly
    // always one, kept in place.
    std::unordered_map<uint16_t, QVarLengthArray<Node *, 2>> m_userNodes;
    int m_removedNodes = 0;     // nodes marked removed, still in the tree
    std::set<uint16_t> m_speakers;
    std::set<uint16_t> m_present;
    std::map<uint16_t, uint8_t> m_channels;
    std::map<uint16_t, uint8_t> m_received;
    std::set<uint16_t> m_screenControl;
};
