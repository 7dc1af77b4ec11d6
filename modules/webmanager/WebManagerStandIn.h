#pragma once

#include "LoopbackLink.h"
#include "LoopbackTypes.h"

#include "interfaces/IWebManager.h"

#include <memory>
#include <optional>

// The web-manager library's stand-in: web log-in, conference lists and details, the address
// book and booking, held in the loopback service. When a loopback server answers at the web
// address (SetServer), every call goes there (one connection per call).
class WebManagerStandIn final : public IWebManager
{
public:
    WebManagerStandIn() = default;
    ~WebManagerStandIn() = default;

    int Login(std::string query) override;
    int GetAddressBook(int value1, int value2, std::vector<ST_WEB_FRIEND> &list) override;
    int ContactAction(uint32_t contactId, int answer, uint8_t direction) override;
    int GetConfDetail(uint32_t confId, std::vector<ST_WEB_CONF_MEMBER> &list) override;
    int CancelConf(uint32_t confId) override;
    int CreateConf(uint32_t *confId, std::string name, std::string confPwd, std::string chairPwd,
                   int maxUserCount, std::string isPublic, std::string isReservedConf,
                   std::string isOnOff, const std::string *query) override;
    int ModifyConf(uint32_t confId, std::string name, std::string confPwd, std::string chairPwd,
                   int maxUserCount, std::string isPublic, std::string isReservedConf,
                   std::string isOnOff, const std::string *query) override;
    int EditConfUsers(uint32_t confId, const std::vector<uint32_t> &adminIds, int value) override;
    int GetContacts(int value, std::vector<ST_WEB_CONTACT> &list) override;
    int SetServer(std::string address) override;
    int AssignConfUsers(uint32_t confId, const std::vector<uint32_t> &userIds,
                        int value) override;
    int GetUserInfo(ST_WEB_USER_INFO *info) override;
    int GetConfList(std::vector<ST_WEB_CONF_INFO> &list) override;
    int Slot13() override { return 0; }
    int Slot14() override { return 0; }
    int Slot15() override { return 0; }
    int GetAccountInfo(ST_WEB_ACCOUNT_INFO *info) override;

private:
    // A scripted refusal, or -1 while nobody is logged in.
    int Refusal(bool needsLogin = true);
    // A connection to a loopback server at the web address, when one answers there.
    std::unique_ptr<LoopbackLink> ServerLink() const;
    // One call to it: the result, or ConnectionFailed when the answer does not read.
    int Remote(LoopbackLink &link, uint8_t op, const QByteArray &fields, QByteArray &answer);
    int RemoteSetMembers(LoopbackLink &link, uint32_t confId, const std::vector<uint32_t> &ids,
                         bool admins);
    // The refusal check of a call that answers from what the log-in brought.
    int CheckCall();

    std::string m_server;
    std::optional<Loopback::Account> m_account;
};
