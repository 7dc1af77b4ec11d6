#pragma once

#include "login/InviteQueue.h"

#include <QString>

#include <cstdint>
#include <optional>

// What the invitation pop-up shows of the invitation at the head of the queue.
struct InviteView
{
    uint32_t confId = 0;
    QString inviterName;      // whole
    QString confName;         // whole
    QString inviterText;      // shortened for the pop-up, followed by " "
    QString confText;         // shortened for the pop-up
};

// Everything the invitation flow asks of the rest of the program.
class IInviteHost
{
public:
    virtual ~IInviteHost() = default;

    virtual void ShowInvite(const InviteView &view) = 0;
    virtual void HideInvite() = 0;
    virtual void StopRing() = 0;

    // The IM service's answer to the inviter.
    virtual void AcceptInvitation(const ST_CONF_INVITE &invite) = 0;
    virtual void RefuseInvitation(const ST_CONF_INVITE &invite) = 0;

    // Conferences the user was recently put out of: time in seconds since 1970.
    virtual std::optional<int64_t> RemovalTime(uint32_t confId) = 0;
    virtual void EraseRemoval(uint32_t confId) = 0;
    virtual int64_t NowSeconds() = 0;
    // Tells the user how many seconds are left before the conference may be entered again.
    virtual void ShowRemovalWait(int secondsLeft) = 0;

    virtual bool IsInRoom() = 0;
    virtual uint32_t CurrentConfId() = 0;
    // Hides the room and closes it as a forced leave; the join follows once a list shows.
    virtual void LeaveRoomForJoin() = 0;
    virtual void ShowAlreadyInConf() = 0;
    virtual void HideWebMain() = 0;

    // The conference kind of the invited conference, from its name (3 or 4; 0 keeps it).
    virtual void SetConfKind(uint8_t kind) = 0;
    virtual uint8_t ConfKind() = 0;
    // Joins a conference by id through the web list (web portal mode) or the conference list.
    virtual void JoinConf(uint32_t confId) = 0;
};

// The invitation pop-up's logic: a queue shown one at a time, the oldest first; expiry after
// 40 seconds (checked every second); decline; accept, leaving the current conference first.
// A join that waits for the room to close keeps its own conference: later invitations never
// change it. An accept that cannot go ahead shows the next queued invitation at once.
class CInviteFlow
{
public:
    static constexpr int kInviterChars = 5;
    static constexpr int kConfNameChars = 16;
    static constexpr int64_t kRemovalWaitSeconds = 300;

    explicit CInviteFlow(IInviteHost &host);

    CInviteQueue &Queue() { return m_queue; }
    const CInviteQueue &Queue() const { return m_queue; }

    void AddInvite(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite);
    // Shows the head of the queue, dropping it first when it has expired; hides when empty.
    void ShowHead();
    // The once-a-second check.
    void OnTick();
    void Decline();
    void Accept();
    // Carries out the accepted join and shows the next invitation.
    void AcceptInvite();
    void ClearAll();

    // Set while an accepted join waits for the room to close.
    bool IsPendingJoin() const { return m_bPendingJoin; }
    void ClearPendingJoin() { m_bPendingJoin = false; }
    std::optional<uint32_t> JoinTarget() const { return m_joinConfId; }
    const std::optional<InviteView> &Shown() const { return m_shown; }

    // 4 when the name holds the first marker, else 3 for the second, else 0 (no change).
    static uint8_t ConfKindFromName(const QString &name, const QString &marker4,
                                    const QString &marker3);
    static InviteView MakeView(const ST_CONF_INVITE &invite);

private:
    IInviteHost &m_host;
    CInviteQueue m_queue;
    std::optional<InviteView> m_shown;
    bool m_bPendingJoin = false;
    std::optional<uint32_t> m_joinConfId;
};
