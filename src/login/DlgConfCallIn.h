#pragma once

#include "interfaces/SoundPlayer.h"
#include "login/InviteFlow.h"
#include "ui/DlgCommon.h"

#include <cstdint>
#include <functional>
#include <memory>

class CQvPngButton;
class CTransparentStatic;

// The invitation pop-up: invitations queue and the oldest shows at the bottom right of the
// screen with the inviter and the conference; each expires after 40 seconds. Accept joins the
// conference, leaving the current one first; decline tells the inviter. One per process.
class CDlgConfCallIn : public CDlgCommon, private IInviteHost
{
public:
    static constexpr UINT kTemplateId = 229;
    static constexpr uint32_t kExpiryMs = CInviteQueue::kExpiryMs;
    static constexpr UINT_PTR TimerExpiry = 4028;
    enum ControlId {
        IdAccept = 1,
        IdDecline = 2,
        IdConfName = 1014,
        IdTitle = 1016,
        IdClose = 1029,
        IdInvitesYou = 1391,
        IdInviter = 1406,
    };

    explicit CDlgConfCallIn(QWidget *parent = nullptr);
    ~CDlgConfCallIn() override;

    // Takes the invitation and queues it; shown at once when it is the only one.
    void AddInvite(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite);
    // Carries out an accepted join and shows the next invitation.
    void AcceptInvite();
    void OnAccept();
    void DeclineInvite();
    // Drops every pending invitation and stops the ring.
    void ClearAll();
    void LoadLangText();

    // The ring of a new invitation: the pop-up's one player plays the configured sound file
    // once; decline, accept, ClearAll and hiding the list stop it.
    void PlayRing();
    void StopRing() override;
    // Where the ring goes instead of the sound player (true: play, false: stop); for tests.
    void SetRingSink(std::function<void(bool play)> sink) { m_ringSink = std::move(sink); }

    bool IsPendingJoin() const { return m_flow.IsPendingJoin(); }
    int PendingCount() const { return m_flow.Queue().Count(); }
    const ST_CONF_INVITE_RECEIVED *Head() const { return m_flow.Queue().Front(); }
    const CInviteFlow &Flow() const { return m_flow; }
    // The tick source (milliseconds); tests replace it.
    void SetClock(std::function<uint32_t()> clock) { m_flow.Queue().SetClock(std::move(clock)); }
    // The conference kind the last accepted invitation set (the controller's byte).
    uint8_t GetConfKind() const;

    CTransparentStatic *InviterLabel() const { return m_pInviter; }
    CTransparentStatic *ConfNameLabel() const { return m_pConfName; }

protected:
    void OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void reject() override { DeclineInvite(); }

private:
    // The program's side of the invitation flow.
    void ShowInvite(const InviteView &view) override;
    void HideInvite() override;
    void AcceptInvitation(const ST_CONF_INVITE &invite) override;
    void RefuseInvitation(const ST_CONF_INVITE &invite) override;
    std::optional<int64_t> RemovalTime(uint32_t confId) override;
    void EraseRemoval(uint32_t confId) override;
    int64_t NowSeconds() override;
    void ShowRemovalWait(int secondsLeft) override;
    bool IsInRoom() override;
    uint32_t CurrentConfId() override;
    void LeaveRoomForJoin() override;
    void ShowAlreadyInConf() override;
    void HideWebMain() override;
    void SetConfKind(uint8_t kind) override;
    uint8_t ConfKind() override { return GetConfKind(); }
    void JoinConf(uint32_t confId) override;

    void PlaceOnScreen();

    CInviteFlow m_flow;
    // The kind byte when there is no controller.
    uint8_t m_nConfKind = 0;
    CTransparentStatic *m_pTitle;
    CTransparentStatic *m_pInviter;
    CTransparentStatic *m_pInvitesYou;
    CTransparentStatic *m_pConfName;
    CQvPngButton *m_pAccept;
    CQvPngButton *m_pDecline;
    CQvPngButton *m_pClose;
    CSoundPlayer m_ring;
    std::function<void(bool play)> m_ringSink;
};

// The invitation pop-up; the start-up window creates it and deletes it with itself.
extern CDlgConfCallIn *g_pDlgCallIn;
