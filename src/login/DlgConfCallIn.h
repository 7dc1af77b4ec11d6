#pragma once

#include "interfaces/ImRecords.h"
#include "ui/DlgCommon.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class CTransparentStatic;

// The invitation pop-up: invitations queue and the head one shows the inviter and the
// conference; one received 40 seconds ago or more is dropped unseen. This least form joins
// the conference on "Accept" and tells the IM service on "Decline"; the pop-up proper (ring,
// leaving the current conference first, the web list) replaces it.
class CDlgConfCallIn : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 229;
    static constexpr uint32_t kExpiryMs = 40000;
    enum ControlId { IdAccept = 1301, IdDecline = 1302 };

    explicit CDlgConfCallIn(QWidget *parent = nullptr);
    ~CDlgConfCallIn() override;

    // Takes the invitation and queues it; shown at once when it is the only one.
    void AddInvite(std::unique_ptr<ST_CONF_INVITE_RECEIVED> invite);
    void AcceptInvite();
    void DeclineInvite();
    // Drops every pending invitation.
    void ClearAll();

    int PendingCount() const { return int(m_queue.size()); }
    const ST_CONF_INVITE_RECEIVED *Head() const;
    // The tick source (milliseconds); tests replace it.
    void SetClock(std::function<uint32_t()> clock) { m_clock = std::move(clock); }

protected:
    void OnInitDialog() override;

private:
    void ShowHead();

    std::deque<std::unique_ptr<ST_CONF_INVITE_RECEIVED>> m_queue;
    std::function<uint32_t()> m_clock;
    CTransparentStatic *m_pText = nullptr;
};
