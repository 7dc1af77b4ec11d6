/*
 * Answers the web manager's calls either from a loopback server or from the embedded service.
 * Methods that need data ask ServerLink first: with a link they write the fields, send them
 * through Remote and read the answer back; without one they pass Refusal and call the service
 * directly. Both paths share m_account, which Login sets and most other calls require. Results are
 * 0 for success, -1 when there is no log-in, or another code from the path taken.
 */
#include "WebManagerStandIn.h"

#include "LoopbackRemote.h"
#include "LoopbackService.h"

#include "interfaces/RecordText.h"

#include <QUrl>

#include <cstring>

namespace {

LoopbackService &Service()
{
    return LoopbackService::Instance();
}

// Builds the record for the embedded service; a negative user limit becomes 0, as WriteConference
// does for the server path.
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

using namespace LoopbackWire;

// Writes the fields shared by creating and modifying. Their order is part of the message, so it
// must match what the server reads.
void WriteConference(Writer &w, const std::string &name, const std::string &confPwd,
                     const std::string &chairPwd, int maxUserCount)
{
    w.Text(QString::fromStdString(name));
    w.Bytes(QByteArray::fromStdString(confPwd));
    w.Bytes(QByteArray::fromStdString(chairPwd));
    w.U32(maxUserCount > 0 ? uint32_t(maxUserCount) : 0);
}

} // namespace

// Gives a null link unless the server address is a valid URL with an explicit port from 1 to
// 65535; QUrl reports -1 when the port is absent. Callers take null as the sign to use the
// embedded service. The address is parsed anew on each call, so no link is kept between calls.
std::unique_ptr<LoopbackLink> WebManagerStandIn::ServerLink() const
{
    const QUrl url(QString::fromStdString(m_server));
    if (!url.isValid() || url.port() <= 0 || url.port() > 0xFFFF)
        return nullptr;
    return LoopbackLink::Open(url.host(), uint16_t(url.port()), RoleClient);
}

// Puts the operation byte in front of the fields and sends both as one WebCall. A call that fails
// on the way gives ConnectionFailed; otherwise the server's own result is returned and `answer`
// holds its data.
int WebManagerStandIn::Remote(LoopbackLink &link, uint8_t op, const QByteArray &fields,
                              QByteArray &answer)
{
    Writer w;
    w.U8(op);
    int32_t result = 0;
    if (!link.Call(WebCall, w.Data() + fields, result, answer))
        return Loopback::ConnectionFailed;
    return result;
}

int WebManagerStandIn::RemoteSetMembers(LoopbackLink &link, uint32_t confId,
                                        const std::vector<uint32_t> &ids, bool admins)
{
    Writer w;
    w.U32(confId);
    w.U8(admins ? 1 : 0);
    // The count is written before the ids, so both use the same cap; ids beyond kMaxRecords are
    // left out.
    const std::size_t count = std::min<std::size_t>(ids.size(), LoopbackRemote::kMaxRecords);
    w.U32(uint32_t(count));
    for (std::size_t i = 0; i < count; ++i)
        w.U32(ids[i]);
    QByteArray answer;
    return Remote(link, WebSetMembers, w.Data(), answer);
}

// Checks that a call would be accepted without fetching anything. A 0 also means m_account is set,
// on either path, which the info getters rely on.
int WebManagerStandIn::CheckCall()
{
    if (const auto link = ServerLink()) {
        QByteArray answer;
        return m_account ? Remote(*link, WebCheck, {}, answer) : -1;
    }
    return Refusal();
}

// The gate in front of the embedded service. After the service's wait, a refusal code comes first,
// then a connection that is down, then a missing log-in. With needsLogin left on, 0 guarantees
// that m_account is set, so callers may read it. Login passes false because it has no account yet.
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
    // The old account goes first, so a failed log-in leaves the object logged out and not on the
    // previous user.
    m_account.reset();
    if (const auto link = ServerLink()) {
        Writer w;
        w.Text(QString::fromStdString(query));
        QByteArray answer;
        const int result = Remote(*link, WebLogin, w.Data(), answer);
        if (result != 0)
            return result;
        // The fields are read in the order the server writes them. m_account is set only after the
        // whole answer has been read, so a malformed one never leaves a half-filled account.
        Reader r(answer);
        Loopback::Account account;
        account.name = r.Text();
        account.displayName = r.Text();
        account.webId = r.U32();
        account.joinMode = r.U8();
        account.maxUserCount = r.U32();
        if (!r.Done())
            return Loopback::ConnectionFailed;
        m_account = account;
        return 0;
    }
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
    if (const auto link = ServerLink()) {
        if (!m_account)
            return -1;
        // The server is told whose friends to list by the web id from the log-in, as this call
        // carries no other identity.
        Writer w;
        w.U32(m_account->webId);
        QByteArray answer;
        if (const int code = Remote(*link, WebFriends, w.Data(), answer))
            return code;
        Reader r(answer);
        // An answer that doesn't parse, or doesn't end where the records do, is reported as a
        // failed connection.
        return LoopbackRemote::ReadRecords(r, list) && r.Done() ? 0 : Loopback::ConnectionFailed;
    }
    if (const int code = Refusal())
        return code;
    list = Service().WebFriends(m_account->webId);
    return 0;
}

// Both paths name the acting user by the web id of the logged-in account, so the caller passes
// only the contact. On the server path the answer travels as a single byte.
int WebManagerStandIn::ContactAction(uint32_t contactId, int answer, uint8_t direction)
{
    if (const auto link = ServerLink()) {
        if (!m_account)
            return -1;
        Writer w;
        w.U32(m_account->webId);
        w.U32(contactId);
        w.U8(uint8_t(answer));
        w.U8(direction);
        QByteArray reply;
        return Remote(*link, WebAnswer, w.Data(), reply);
    }
    if (const int code = Refusal())
        return code;
    return Service().WebContactAction(m_account->webId, contactId, answer, direction);
}

int WebManagerStandIn::GetConfDetail(uint32_t confId, std::vector<ST_WEB_CONF_MEMBER> &list)
{
    list.clear();
    if (const auto link = ServerLink()) {
        // The request carries just the conference id; the log-in is checked here, before anything
        // is sent.
        if (!m_account)
            return -1;
        Writer w;
        w.U32(confId);
        QByteArray answer;
        if (const int code = Remote(*link, WebMembers, w.Data(), answer))
            return code;
        Reader r(answer);
        return LoopbackRemote::ReadRecords(r, list) && r.Done() ? 0 : Loopback::ConnectionFailed;
    }
    if (const int code = Refusal())
        return code;
    list = Service().WebMembers(confId);
    return 0;
}

int WebManagerStandIn::CancelConf(uint32_t confId)
{
    if (const auto link = ServerLink()) {
        Writer w;
        w.U32(confId);
        QByteArray answer;
        return m_account ? Remote(*link, WebCancel, w.Data(), answer) : -1;
    }
    if (const int code = Refusal())
        return code;
    // The service answers with a bool, turned into 0 for done and 1 for not done.
    return Service().WebCancelConf(confId) ? 0 : 1;
}

// Creates a conference and stores its id in `confId`, which is 0 on every failure. With a `query`
// it becomes a booked conference: the query follows the common fields under its own operation, or
// is applied to the record on the embedded path.
int WebManagerStandIn::CreateConf(uint32_t *confId, std::string name, std::string confPwd,
                                  std::string chairPwd, int maxUserCount, std::string isPublic,
                                  std::string, std::string, const std::string *query)
{
    // "1" (public) and "2" (no password) leave the conference without a password.
    if (isPublic == "1" || isPublic == "2")
        confPwd.clear();
    if (confId)
        *confId = 0;
    if (const auto link = ServerLink()) {
        if (!m_account)
            return -1;
        // Bad arguments are reported only after the server has had its say: WebCheck runs first,
        // and its code wins over the 1. The embedded path keeps the same order by calling Refusal
        // before its own argument check.
        if (!confId || name.empty()) {
            QByteArray answer;
            const int code = Remote(*link, WebCheck, {}, answer);
            return code ? code : 1;
        }
        Writer w;
        WriteConference(w, name, confPwd, chairPwd, maxUserCount);
        if (query)
            w.Bytes(QByteArray::fromStdString(*query));
        QByteArray answer;
        if (const int code = Remote(*link, query ? WebCreateBooked : WebCreate, w.Data(), answer))
            return code;
        Reader r(answer);
        const uint32_t id = r.U32();
        if (!r.Done())
            return Loopback::ConnectionFailed;
        *confId = id;
        return 0;
    }
    if (const int code = Refusal())
        return code;
    if (!confId || name.empty())
        return 1;
    // The id is 0 here because the service gives the new conference its id and returns it.
    Loopback::Conference conference = ConferenceOf(0, name, confPwd, chairPwd, maxUserCount);
    if (query)
        LoopbackService::ApplyBookingQuery(conference, QByteArray::fromStdString(*query));
    *confId = Service().WebCreateConf(conference);
    return 0;
}

// Works like CreateConf but names an existing conference and doesn't reject an empty name. The
// public and no-password kinds drop the password here too, so changing a conference to one of them
// removes it.
int WebManagerStandIn::ModifyConf(uint32_t confId, std::string name, std::string confPwd,
                                  std::string chairPwd, int maxUserCount, std::string isPublic,
                                  std::string, std::string, const std::string *query)
{
    if (isPublic == "1" || isPublic == "2")
        confPwd.clear();
    if (const auto link = ServerLink()) {
        Writer w;
        w.U32(confId);
        WriteConference(w, name, confPwd, chairPwd, maxUserCount);
        if (query)
            w.Bytes(QByteArray::fromStdString(*query));
        QByteArray answer;
        return m_account ? Remote(*link, query ? WebModifyBooked : WebModify, w.Data(), answer)
                         : -1;
    }
    if (const int code = Refusal())
        return code;
    Loopback::Conference conference = ConferenceOf(confId, name, confPwd, chairPwd, maxUserCount);
    if (query)
        LoopbackService::ApplyBookingQuery(conference, QByteArray::fromStdString(*query));
    // The flag tells the service whether booking data came with the change, which the record alone
    // doesn't show.
    return Service().WebModifyConf(conference, query != nullptr) ? 0 : 1;
}

// Sets the conference's administrators. It shares its message and service call with
// AssignConfUsers; the final true or false tells the two lists apart.
int WebManagerStandIn::EditConfUsers(uint32_t confId, const std::vector<uint32_t> &adminIds, int)
{
    if (const auto link = ServerLink())
        return m_account ? RemoteSetMembers(*link, confId, adminIds, true) : -1;
    if (const int code = Refusal())
        return code;
    return Service().WebSetMembers(confId, adminIds, true) ? 0 : 1;
}

int WebManagerStandIn::GetContacts(int, std::vector<ST_WEB_CONTACT> &list)
{
    // Cleared before anything can fail, so an early return never leaves contacts from a previous
    // call.
    list.clear();
    if (const auto link = ServerLink()) {
        if (!m_account)
            return -1;
        QByteArray answer;
        if (const int code = Remote(*link, WebContacts, {}, answer))
            return code;
        Reader r(answer);
        return LoopbackRemote::ReadRecords(r, list) && r.Done() ? 0 : Loopback::ConnectionFailed;
    }
    if (const int code = Refusal())
        return code;
    list = Service().WebContacts();
    return 0;
}

// Only stores the address; the next call that opens a link uses it. An address without a port
// switches to the embedded service. The current account is kept.
int WebManagerStandIn::SetServer(std::string address)
{
    m_server = std::move(address);
    return 0;
}

int WebManagerStandIn::AssignConfUsers(uint32_t confId, const std::vector<uint32_t> &userIds,
                                       int)
{
    if (const auto link = ServerLink())
        return m_account ? RemoteSetMembers(*link, confId, userIds, false) : -1;
    if (const int code = Refusal())
        return code;
    return Service().WebSetMembers(confId, userIds, false) ? 0 : 1;
}

int WebManagerStandIn::GetUserInfo(ST_WEB_USER_INFO *info)
{
    if (!info)
        return -1;
    // Zeroed before the check, so a failed call leaves an empty record rather than old contents.
    std::memset(info, 0, sizeof(*info));
    if (const int code = CheckCall())
        return code;
    // The details come from the account kept at log-in; CheckCall only confirms that the call is
    // accepted and brings no new data.
    info->webUserId = m_account->webId;
    info->joinMode = m_account->joinMode;
    // Every account of the loopback service may book.
    info->canBook = 1;
    info->bookingMode = 2;
    RecordText::SetWide(info->displayName, m_account->displayName);
    RecordText::SetNarrow(info->account, m_account->name.toUtf8());
    return 0;
}

int WebManagerStandIn::GetConfList(std::vector<ST_WEB_CONF_INFO> &list)
{
    list.clear();
    if (const auto link = ServerLink()) {
        // A missing log-in gives -1 without a request, the same code Refusal returns for it on the
        // embedded path.
        if (!m_account)
            return -1;
        QByteArray answer;
        if (const int code = Remote(*link, WebConfList, {}, answer))
            return code;
        Reader r(answer);
        return LoopbackRemote::ReadRecords(r, list) && r.Done() ? 0 : Loopback::ConnectionFailed;
    }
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
    if (const int code = CheckCall())
        return code;
    // Only the user limit is filled in; the other fields keep the zeros from the memset.
    info->maxUserCount = m_account->maxUserCount;
    return 0;
}

extern "C" IWebManager *ZN_CreateWebManager()
{
    // The service's scenario is prepared before the first manager call can reach it.
    LoopbackService::Instance().EnsureScenario();
    return new WebManagerStandIn;
}

extern "C" void ZN_DestroyWebManager(IWebManager *manager)
{
    // The cast to the concrete class means only pointers from ZN_CreateWebManager may be passed;
    // null does nothing.
    delete static_cast<WebManagerStandIn *>(manager);
}
