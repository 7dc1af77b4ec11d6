#include "WebManagerStandIn.h"

#include "LoopbackService.h"

#include "interfaces/RecordText.h"

#include <cstring>

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

Loopback::Conference ConferenceOf(uint32_t id, const std::string &name,
                                  const std::string &confPwd, const std::string &chairPwd,
                                  int maxUserCount)
{
    Loopback::Conference conference;
    conference.id = id;
    conference.name = QString::fromStdString(name);
    conference.password = QByteArray::fromStdString(confPwd);
    conference.chairPassword = QByteArray::fromStdString(chairPwd);
    conference.maxUserCount = maxUserCount > 0 ? uint32_t(maxUserCount) : 0;
    return conference;
}

} // namespace

int WebManagerStandIn::Refusal(bool needsLogin)
{
    Service().WaitAnswer();
    if (const int code = Service().TakeWebRefusal())
        return code;
    if (Service().IsConnectionDown())
        return -1;
    return needsLogin && !m_account ? -1 : 0;
}

int WebManagerStandIn::Login(std::string query)
{
    m_account.reset();
    if (const int code = Refusal(false))
        return code;
    Loopback::Account account;
    const int result = Service().WebLogin(QString::fromStdString(query), account);
    if (result == 0)
        m_account = account;
    return result;
}

int WebManagerStandIn::GetAddressBook(int, int, std::vector<ST_WEB_FRIEND> &list)
{
    list.clear();
    return Refusal();
}

int WebManagerStandIn::ContactAction(uint32_t contactId, int answer, uint8_t direction)
{
    if (const int code = Refusal())
        return code;
    Service().Record(QStringLiteral("WebContactAction contact=%1 answer=%2 direction=%3")
                         .arg(contactId)
                         .arg(answer)
                         .arg(direction));
    return 0;
}

int WebManagerStandIn::GetConfDetail(uint32_t confId, std::vector<ST_WEB_CONF_MEMBER> &list)
{
    list.clear();
    if (const int code = Refusal())
        return code;
    list = Service().WebMembers(confId);
    return 0;
}

int WebManagerStandIn::CancelConf(uint32_t confId)
{
    if (const int code = Refusal())
        return code;
    return Service().WebCancelConf(confId) ? 0 : 1;
}

int WebManagerStandIn::CreateConf(uint32_t *confId, std::string name, std::string confPwd,
                                  std::string chairPwd, int maxUserCount, std::string,
                                  std::string, std::string, const std::string *)
{
    if (confId)
        *confId = 0;
    if (const int code = Refusal())
        return code;
    if (!confId || name.empty())
        return 1;
    *confId = Service().WebCreateConf(ConferenceOf(0, name, confPwd, chairPwd, maxUserCount));
    return 0;
}

int WebManagerStandIn::ModifyConf(uint32_t confId, std::string name, std::string confPwd,
                                  std::string chairPwd, int maxUserCount, std::string,
                                  std::string, std::string, const std::string *)
{
    if (const int code = Refusal())
        return code;
    return Service().WebModifyConf(ConferenceOf(confId, name, confPwd, chairPwd, maxUserCount))
               ? 0
               : 1;
}

int WebManagerStandIn::EditConfUsers(uint32_t confId, const std::vector<uint32_t> &adminIds, int)
{
    if (const int code = Refusal())
        return code;
    return Service().WebSetMembers(confId, adminIds, true) ? 0 : 1;
}

int WebManagerStandIn::GetContacts(int, std::vector<ST_WEB_CONTACT> &list)
{
    list.clear();
    if (const int code = Refusal())
        return code;
    list = Service().WebContacts();
    return 0;
}

int WebManagerStandIn::SetServer(std::string address)
{
    m_server = std::move(address);
    return 0;
}

int WebManagerStandIn::AssignConfUsers(uint32_t confId, const std::vector<uint32_t> &userIds,
                                       int)
{
    if (const int code = Refusal())
        return code;
    return Service().WebSetMembers(confId, userIds, false) ? 0 : 1;
}

int WebManagerStandIn::GetUserInfo(ST_WEB_USER_INFO *info)
{
    if (!info)
        return -1;
    std::memset(info, 0, sizeof(*info));
    if (const int code = Refusal())
        return code;
    info->webUserId = m_account->webId;
    info->joinMode = m_account->joinMode;
    RecordText::SetWide(info->displayName, m_account->displayName);
    RecordText::SetNarrow(info->account, m_account->name.toUtf8());
    return 0;
}

int WebManagerStandIn::GetConfList(std::vector<ST_WEB_CONF_INFO> &list)
{
    list.clear();
    if (const int code = Refusal())
        return code;
    list = Service().WebConfList();
    return 0;
}

int WebManagerStandIn::GetAccountInfo(ST_WEB_ACCOUNT_INFO *info)
{
    if (!info)
        return -1;
    std::memset(info, 0, sizeof(*info));
    if (const int code = Refusal())
        return code;
    info->maxUserCount = m_account->maxUserCount;
    return 0;
}

extern "C" IWebManager *ZN_CreateWebManager()
{
    LoopbackService::Instance().EnsureScenario();
    return new WebManagerStandIn;
}

extern "C" void ZN_DestroyWebManager(IWebManager *manager)
{
    delete static_cast<WebManagerStandIn *>(manager);
}
