#pragma once

#include "video/IVideoRotation.h"

#include "foundation/XCriticalSection.h"
#include "interfaces/CsRecords.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class CDlgVideo;
class IRotationHost;

// What both video rotation engines share: the queue of candidate media ids (round robin: the
// id shown longest ago is at the front), the reserved video windows with their place indices,
// the interval and the participant look-up through the users-and-rights object.
//
// Lock order inside an engine: the windows lock before the candidates lock. Neither is held
// while a window or the host is called, because those call back into the engine.
class CVideoCycleCore : public IVideoRotation
{
public:
    static constexpr int kInitialInterval = 6000;
    static constexpr int kMinInterval = 10000;
    static constexpr int kMaxInterval = 500000;
    // Participants whose name holds this text are the broadcast picture, never rotated.
    static const QString &BroadcastPictureName();

    CVideoCycleCore() = default;
    ~CVideoCycleCore() override = default;
    CVideoCycleCore(const CVideoCycleCore &) = delete;
    CVideoCycleCore &operator=(const CVideoCycleCore &) = delete;

    void SetHost(IRotationHost *host) { m_pHost = host; }
    IRotationHost *GetHost() const { return m_pHost; }

    // Stores the participant look-up; returns 1.
    int SetOption(IConfUserManager *users);
    // Clamped to kMinInterval..kMaxInterval.
    void SetInterval(int ms);
    int GetInterval() const { return m_nInterval; }

    // IVideoRotation
    void SetUserManager(IConfUserManager *users, int intervalMs) override;
    void AddUser(uint16_t userId) override { PushBackUser(userId); }

    // ---- Reserved windows
    // Appends the window unless it is listed; true when it was appended.
    virtual bool AddCycleWindow(CDlgVideo *window, int placeIndex);
    virtual void RemoveCycleWindow(CDlgVideo *window);
    bool IsCycleWindow(const CDlgVideo *window) const;
    std::vector<CDlgVideo *> Windows() const;
    int WindowCount() const;

    // ---- Candidates
    // Appends an id that the participant offers as video (not the broadcast picture); an id
    // already queued or 0 is ignored.
    void PushBack(uint16_t mediaId);
    // Pushes every video channel 0..6 that the participant offers.
    void PushBackUser(uint16_t userId);
    // The same for a participant whose record is at hand (he has just come): his channels and
    // name are read from it instead of being looked up.
    void PushBackUser(const ST_USER_ITEM_DEPT &user);
    // Takes the id off the candidates and out of a reserved window showing it.
    void RemoveMedia(uint16_t mediaId);
    // RemoveMedia for the seven channels of a participant.
    virtual void RemoveMediaRange(uint16_t userId);
    // Takes the id off the candidates only (it is shown elsewhere now).
    void DropCandidate(uint16_t mediaId);
    std::vector<uint16_t> Candidates() const;
    int CandidateCount() const;

    // Switches one window to the next candidate; false when there is none (the window keeps
    // what it shows).
    bool Step(CDlgVideo *window);

protected:
    // Removes and returns the first candidate that may rotate now; 0 when none.
    uint16_t TakeNext();
    virtual bool IsEligibleCandidate(uint16_t mediaId) const = 0;
    // After a reserved window stopped showing a removed id.
    virtual void AfterWindowCleared() = 0;
    // Stops every reserved window and empties the list; clearAll also empties the candidates.
    void StopAllWindows(bool clearAll);
    // The participant's video channel mask and whether his name marks a broadcast picture;
    // false when he is unknown.
    bool LookUpUser(uint16_t userId, uint8_t *channels, bool *broadcastPicture) const;
    // The video channel mask and the broadcast-picture mark of a participant's record.
    static void Describe(const ST_USER_ITEM_DEPT &user, uint8_t *channels,
                         bool *broadcastPicture);
    // Pushes the video channels 0..6 of `channels`, the participant's mask as looked up, unless
    // he is the broadcast picture.
    virtual void PushBackChannels(uint16_t userId, uint8_t channels, bool broadcastPicture);
    // PushBack for an id whose participant is described.
    void PushBackDescribed(uint16_t mediaId, uint8_t channels, bool broadcastPicture);

    struct Entry
    {
        QPointer<CDlgVideo> window;
        int placeIndex = 0;
    };

    IRotationHost *m_pHost = nullptr;
    IConfUserManager *m_pUsers = nullptr;
    std::atomic<int> m_nInterval{kInitialInterval};
    std::vector<Entry> m_windows;
    std::vector<uint16_t> m_candidates;
    mutable XCriticalSection m_csWindows;
    mutable XCriticalSection m_csCandidates;
};
