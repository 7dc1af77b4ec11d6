#pragma once

#include "LoopbackLink.h"
#include "LoopbackSessions.h"

#include "interfaces/IImManager.h"

#include <QByteArray>
#include <QString>

#include <memory>

// The IM library's stand-in: a logged-in object receives the loopback service's IM events
// (invitations, the repeated-log-in notice, state changes) on the service's thread. When a
// loopback server answers at the IM address and port, it logs in there and the events arrive
// from the server on the connection's thread. Invitations it sends and refusals of invitations
// go to the other accounts' IM log-ins through the service (or the server).
class ImManagerStandIn final : public IImManager
{
public:
    ImManagerStandIn();
    ~ImManagerStandIn();

    void SetHandler(IImHandler *handler) override;
    int Login() override;
    int SetLoginParams(const char *address, int port, const char *userName,
                       const char *password, const char *preDigested) override;
    void Logout() override;
    int AcceptInvitation(const ST_CONF_INVITE *invite) override;
    int RefuseInvitation(const ST_CONF_INVITE *invite) override;
    int InviteToConf(uint32_t confId, uint32_t contactId) override;
    int Slot7() override { return 0; }
    int Slot8() override { return 0; }
    int Slot9() override { return 0; }
    int Slot10() override { return 0; }
    int InviteUsers(uint32_t confId, const std::vector<uint32_t> &userIds) override;

private:
    // The account logged in to IM; empty when not logged in.
    QString LoggedInUser();

    std::shared_ptr<Loopback::ImSession> m_session;
    std::unique_ptr<LoopbackLink> m_link;       // set while logged in through a server
    QByteArray m_password;      // kept for the log-in only, never logged
    QByteArray m_preDigested;
};
