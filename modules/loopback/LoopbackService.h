#pragma once

#include "LoopbackFileStore.h"
#include "LoopbackMediaHub.h"
#include "LoopbackSessions.h"
#include "LoopbackTypes.h"

#include "interfaces/CsRecords.h"
#include "interfaces/DsRecords.h"
#include "interfaces/ImRecords.h"
#include "interfaces/WebRecords.h"

#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <thread>
#include <vector>

class LoopbackWorker;

// The in-process loopback service behind the stand-in module libraries (data server,
// conference server, IM, web manager). It lives in one shared library, so every stand-in
// loaded into the process and every test that links it sees the same servers, accounts,
// conferences and participants. Scripted events, queued conference commands and IM callbacks
// are delivered from the service's own thread.
//
// With no scenario set up, the first stand-in call loads the default scenario file
// (LoopbackScenario.json beside the executable): one server, a user and a chair account, an
// open conference whose three simulated participants enter, speak in turn and chat, one with a
// conference password and one that cannot be joined.
//
// The same service runs as its own process (tools/loopbackserver) for several clients on one
// machine: the stand-ins then reach it through LoopbackLink with the framing of LoopbackWire.h
// whenever a server answers at the address they are given, and run it inside the process
// otherwise.
//
// Passwords are checked as MD5 hex digests and never logged.
class LoopbackService
{
public:
    static LoopbackService &Instance();

    // ---- Control API: tests and scenarios -------------------------------------------------
    //
    // Every event below is run on the service thread `delayMs` after the call (0: at once,
    // still on the service thread). Events addressed to a conference reach every client
    // logged in to it, through its command queue.

    // Forgets everything: servers, accounts, conferences, sessions, pending events and
    // scripted refusals. Clients that are logged in get no stop entry.
    void Reset();
    // Replaces the state with a scenario file (JSON, see resources/loopback/). False and
    // nothing changed when the file cannot be read or parsed.
    bool LoadScenario(const QString &path);
    bool LoadScenarioJson(const QByteArray &json, QString *error = nullptr);
    // Loads the scenario file that $QV_LOOPBACK_SCENARIO names, or else the default one,
    // unless a scenario was loaded or anything was added.
    void EnsureScenario();
    static QString DefaultScenarioPath();

    void AddServer(const Loopback::Server &server);
    void AddAccount(const Loopback::Account &account);
    void AddConference(const Loopback::Conference &conference);
    // A simulated participant who is in the conference before anyone logs in (no event).
    void AddParticipant(uint32_t confId, const Loopback::Participant &participant);

    // A simulated participant enters (0x506) or leaves (0x515).
    void Join(uint32_t confId, const Loopback::Participant &participant, int delayMs = 0);
    void Leave(uint32_t confId, uint16_t userId, int delayMs = 0);
    // Floor (0x555): applies (state 1), is given the floor (state 2), loses it (second state 2).
    void ApplyFloor(uint32_t confId, uint16_t userId, int delayMs = 0);
    void GrantFloor(uint32_t confId, uint16_t userId, int delayMs = 0);
    void ReleaseFloor(uint32_t confId, uint16_t userId, int delayMs = 0);
    // The presenter role (0x509) and a participant's state byte (0x50b), as a chair changes them.
    void SetPresenter(uint32_t confId, uint16_t userId, uint8_t state, uint8_t secondState,
                      int delayMs = 0);
    void ChangeRights(uint32_t confId, uint16_t userId, uint32_t value, uint8_t state,
                      int delayMs = 0);
    // A participant sends a sub-command to a client (0x513 with the sender's id); toUser 0
    // reaches every client of the conference.
    void SendSubCommand(uint32_t confId, uint16_t fromUser, uint16_t toUser, uint16_t code,
                        const QByteArray &data, int delayMs = 0);
    // A chat line (sub-command 0x101: u32 style 0, then the UTF-16LE text).
    void SendChat(uint32_t confId, uint16_t fromUser, uint16_t toUser, const QString &text,
                  int delayMs = 0);
    // The chair writes the shared conference data (stored, then 0x365 to every client).
    void WriteConfData(uint32_t confId, uint16_t offset, const QByteArray &bytes,
                       int delayMs = 0);
    // ---- The scripted chair (LoopbackChair.cpp) ----------------------------------------------
    // A participant's media id is broadcast to everybody (0x553, start) or no longer.
    void BroadcastVideo(uint32_t confId, uint16_t mediaId, bool start, int delayMs = 0);
    // The server opened (flag 1) or closed (flag 0) a media id for the clients, or reports a
    // media error code for it (0x351).
    void SetMediaState(uint32_t confId, uint16_t mediaId, uint16_t code, uint32_t flag,
                       int delayMs = 0);
    // A participant's offered channels change (0x504 with his record).
    void SetChannels(uint32_t confId, uint16_t userId, uint8_t channels, int delayMs = 0);
    // Free talk on or off (shared data byte 272).
    void SetFreeTalk(uint32_t confId, bool on, int delayMs = 0);
    // The marquee (shared data byte 13: byte count, then the UTF-8 text); empty stops it.
    void SetMarquee(uint32_t confId, const QString &text, int delayMs = 0);
    // The server recording byte (shared data byte 274: bit 0 runs, else the reason it ended).
    void SetServerRecording(uint32_t confId, uint8_t value, int delayMs = 0);

    // Relay servers: a conference offers them (relayed) or its main server; a relay answers the
    // speed test's probes after its delay, or refuses them when unreachable. False for an
    // unknown conference or relay.
    void AddRelay(const Loopback::Relay &relay);
    bool SetRelayed(uint32_t confId, bool relayed);
    bool SetRelay(const QString &mediaAddress, int delayMs, bool reachable);
    std::optional<Loopback::Relay> FindRelay(const QString &mediaAddress) const;
    // A speed-test probe of the relay with that media address: the milliseconds to wait before
    // it is answered, or -1 when it is refused (unreachable or unknown).
    int RelayProbeDelay(const QString &mediaAddress) const;
    // The port of the loopback server that gave this process its servers (0: the embedded
    // service), where the speed test sends its probes.
    void SetServerPort(uint16_t port) { m_serverPort.store(port); }
    uint16_t ServerPort() const { return m_serverPort.load(); }

    // Any entry, as it stands: bad input for the client (a block shorter than its code needs,
    // a length field past the block, an unknown code, a record with an unterminated name).
    void PushCommand(uint32_t confId, const CsCommandEntry &entry, int delayMs = 0);

    // The next conference-server log-in (ICsManager::Login) answers `code`; for 0x1000 the
    // detail is the seconds that ICsManager::Slot20 reports.
    void RefuseNextCsLogin(int code, uint16_t detailSeconds = 0);
    // The next data-server list fetch (IDsManager::GetConfList) answers `code`; `times`
    // refusals in a row.
    void RefuseNextDsLogin(int code, int times = 1);
    // The next web-manager call answers `code` (e.g. 27 or 31 for a booking).
    void RefuseNextWebCall(int code);
    // A contact request shown to the web user `toWebId`: from `fromWebId`, with the request's
    // direction (0: the user asked, otherwise the other side did); pending until answered.
    void AddContactRequest(uint32_t toWebId, uint32_t fromWebId, uint8_t direction);
    // The data server answers with short (75-byte) conference records.
    void SetShortConfRecords(bool shortRecords);
    // A client that logs in is sent who is there already (0x506 with everybody present); off,
    // it learns them only from the user list it reads itself.
    void SetSendPresentList(bool send);
    // A client's request for a media id (conference-server slot 21) is granted at once with
    // 0x351 open; off, only a scripted media state answers it.
    void SetGrantMediaRequests(bool grant);
    bool GrantsMediaRequests();
    // Every stand-in call waits this long before it answers.
    void SetAnswerDelay(int ms);
    // The connection drops: every logged-in client gets the stop entry, and connects and
    // log-ins fail (-1) until RestoreConnection.
    void DropConnection(int delayMs = 0);
    void RestoreConnection(int delayMs = 0);

    // IM events, to every IM manager that is logged in.
    void SendInvitation(const QString &inviter, uint32_t confId, const QString &confName,
                        int delayMs = 0);
    void SendRepeatLogin(int delayMs = 0);
    void SetImState(uint8_t state, int delayMs = 0);
    void SendImLoginFailed(int32_t errorId, int delayMs = 0);

    // Observation.
    QStringList Journal() const;            // one line per client call that changed something
    std::vector<Loopback::SentCommand> SentCommands() const;
    std::optional<ST_CONF_ROOM_DATA> ConfData(uint32_t confId) const;
    int SessionCount(uint32_t confId) const;
    // The commands with this code that clients sent and that reached this participant
    // (simulated or a client) of the conference: to everybody, to him, or to the chairs when
    // he is one.
    int ReceivedCount(uint32_t confId, uint16_t userId, uint16_t code) const;
    std::vector<uint16_t> MediaSourceIds(uint32_t confId, uint16_t userId) const;
    // A simulated participant of any conference, by user id (the media stand-in names and
    // paces its test pictures with it).
    std::optional<Loopback::Participant> FindParticipant(uint16_t userId) const;
    std::optional<Loopback::Conference> FindConference(uint32_t confId) const;
    // Waits until no event is due within horizonMs; false after timeoutMs.
    bool WaitIdle(int horizonMs = 50, int timeoutMs = 5000);
    std::thread::id ServiceThreadId() const;

    // ---- Stand-in side ---------------------------------------------------------------------

    void WaitAnswer() const;
    // Media frames between clients of the loopback server (empty in the embedded service).
    LoopbackMediaHub &Media() { return m_media; }
    // The conferences' file stores of this service (emptied by Reset).
    LoopbackFileStore &Files() { return m_files; }
    bool IsConnectionDown() const;
    // Runs a stand-in's callback on the service thread `delayMs` from now (dropped by Reset).
    void RunOnServiceThread(int delayMs, std::function<void()> task);

    // Data server.
    std::optional<Loopback::Server> FindServer(const QString &address) const;
    int DsConfList(const QString &server, uint32_t confId, const QString &userName,
                   const QByteArray &passwordDigest, int type, std::vector<ST_CONF_ITEM> &items,
                   bool &shortRecords);
    int DsServerList(uint32_t confId, std::vector<ST_SERVER_ADDR> &servers) const;

    // Conference server.
    int CsConnect(const QString &server, const QString &clientVersion, QString &serverVersion,
                  QString &updateUrl, QString &updateDigest,
                  std::vector<ST_UPDATE_SERVER> &updateServers) const;
    int CsLogin(uint32_t confId, const QString &userName, const QByteArray &passwordDigest,
                uint8_t role, std::shared_ptr<Loopback::CsSession> &session,
                uint16_t &detailSeconds);
    void CsLogout(const std::shared_ptr<Loopback::CsSession> &session);
    void FillLoginInfo(const Loopback::CsSession &session, ST_CONF_LOGIN_INFO &record) const;
    void FillConfInfo(uint32_t confId, ST_CONF_INFO &info) const;
    std::vector<ST_USER_ITEM_DEPT> UserRecords(uint32_t confId) const;
    // The one record of UserRecords with that user id, and their number: what a library's
    // look-up by id gives, without making every record.
    std::optional<ST_USER_ITEM_DEPT> UserRecord(uint32_t confId, uint16_t userId) const;
    int UserCount(uint32_t confId) const;
    // The conference's departments as the user tree lists them (narrow names in UTF-8).
    std::vector<ST_DEPT_ITEM> DepartmentRecords(uint32_t confId) const;
    int CsSendData(const Loopback::CsSession &session, uint16_t target, uint16_t code,
                   const void *data, uint16_t length);
    int CsWriteConfData(const Loopback::CsSession &session, uint16_t offset, uint16_t length,
                        const void *data);
    // A client writes a participant's user data (32 bytes; the chat groups in the first 8):
    // every participant record shows it from byte 92 on, and a client that is that
    // participant is told that its records changed. -1 for a participant not in the
    // conference or a range past the data.
    int CsWriteUserData(const Loopback::CsSession &session, uint16_t userId, uint16_t offset,
                        uint16_t length, const void *data);
    int CsApplyFloor(Loopback::CsSession &session, bool apply);
    int CsAwardSpeak(const Loopback::CsSession &session, uint16_t userId, uint8_t status);
    // A participant claims the chair with the conference's chair password, or the chair gives
    // it back: the conference hears his new state byte (0x50b), he finds his role in his log-in
    // record.
    int CsApplyChair(Loopback::CsSession &session, const QByteArray &chairPassword);
    int CsGiveUpChair(Loopback::CsSession &session);
    // The chair asks a participant to leave: a client is told it was removed (0x310) and
    // leaves; a simulated participant leaves. -1 for nobody present by that id.
    int CsRemoveUser(const Loopback::CsSession &session, uint16_t userId);
    // A client starts (or stops) broadcasting a media id: the other clients of its conference
    // hear it (0x553). 0, or -1 for a media id that is neither the client's own nor sent by
    // a chair.
    int CsBroadcastVideo(const Loopback::CsSession &session, uint16_t mediaId, bool start);
    // A client asks for a media id: granted with 0x351 open while GrantsMediaRequests.
    int CsMediaRequest(const Loopback::CsSession &session, uint16_t mediaId);
    // The chair makes a participant presenter (on) or takes the role back.
    int CsMakePresenter(const Loopback::CsSession &session, uint16_t userId, uint8_t on);
    // The chair locks or unlocks the conference (log-in record byte 70) and switches its mode
    // (byte 69); every client hears it (0x557 to read the record again, 0x558 with the mode).
    // -1 for a client without the chair role.
    int CsSetLock(const Loopback::CsSession &session, uint32_t value);
    int CsSetMode(const Loopback::CsSession &session, uint8_t mode);
    // Every member the conference has had while a roll call was taken or now, present when
    // in the conference now.
    std::vector<ST_ROLLCALL_ITEM> RollCall(uint32_t confId);
    void Record(const QString &line);
    // The quality value (higher is better, 1000 best) that the media stand-in reports for
    // every received stream; negative: its own good values. Reset goes back to those.
    void SetNetworkValue(int value) { m_networkValue.store(value); }
    int NetworkValue() const { return m_networkValue.load(); }

    // IM.
    void RegisterIm(const std::shared_ptr<Loopback::ImSession> &session);
    void UnregisterIm(const std::shared_ptr<Loopback::ImSession> &session);
    int ImLogin(Loopback::ImSession &session, const QByteArray &password,
                const QByteArray &preDigested);
    // An invitation from the account `inviter` into conference `confId` for the accounts with
    // these web ids, delivered to each of them that is logged in to IM; the invitation names
    // the inviter's web id in the library's first bytes, so that a refusal finds its way back.
    // 0, or -1 when the inviter or the conference is unknown.
    int ImInviteUsers(const QString &inviter, uint32_t confId, const std::vector<uint32_t> &webIds);
    // The account `refuser` refuses an invitation: its inviter hears it (OnInviteRefused with
    // the refuser's web id). 0, or -1 when the invitation names nobody known.
    int ImRefuseInvitation(const QString &refuser, const ST_CONF_INVITE &invite);

    // Web manager.
    int WebLogin(const QString &query, Loopback::Account &account);
    int TakeWebRefusal();
    std::vector<ST_WEB_CONF_INFO> WebConfList() const;
    std::vector<ST_WEB_CONTACT> WebContacts() const;
    std::vector<ST_WEB_CONF_MEMBER> WebMembers(uint32_t confId) const;
    uint32_t WebCreateConf(const Loopback::Conference &conference);
    // A booking changes the web booking too (kind, times, plan, description).
    bool WebModifyConf(const Loopback::Conference &conference, bool booking = false);
    // Reads a booking query ("&key=value…", values URL-encoded) into the conference as the web
    // service does: known keys override what the call passed, unknown keys are ignored.
    static void ApplyBookingQuery(Loopback::Conference &conference, const QByteArray &query);
    bool WebCancelConf(uint32_t confId);
    bool WebSetMembers(uint32_t confId, const std::vector<uint32_t> &ids, bool admins);
    std::vector<ST_WEB_FRIEND> WebFriends(uint32_t webId) const;
    // Records the answer (2 accept, 3 refuse) to a request of the user; 1 when there is none.
    int WebContactAction(uint32_t webId, uint32_t contactId, int answer, uint8_t direction);

private:
    std::atomic<int> m_networkValue{-1};

    LoopbackService();
    ~LoopbackService();

    using UserData = std::array<uint8_t, 32>;
    struct ConfState
    {
        Loopback::Conference def;
        ST_CONF_ROOM_DATA roomData{};
        uint64_t scriptGeneration = 0;
        uint8_t lock = 0;
        uint8_t mode = 0;
        // The participant who holds the presenter role (0: none). While he holds it his log-in
        // record carries the role that shares and steers documents (2), as the chair's does.
        uint16_t presenterId = 0;
        std::map<uint16_t, ST_USER_ITEM_DEPT> members;
        // The participants' user data by user id, as clients wrote it.
        std::map<uint16_t, UserData> userData;
        // Where each participant was last found in def.participants; checked on every use.
        mutable std::unordered_map<uint16_t, std::size_t> positions;
        // The present participants of def.participants, counted again after -1 (whoever
        // changes a participant's presence sets it).
        mutable int presentCount = -1;
    };

    void Post(int delayMs, std::function<void()> task);
    // Sets one of the conference's 0/1 switches for a client with the chair role and tells
    // the conference's clients with the command; -1 for anybody else.
    int SetConfSwitch(const Loopback::CsSession &session, uint8_t ConfState::*field, bool on,
                      CsCommand::Code command, uint32_t commandValue, const QString &journal);
    void MarkSetUp();
    ConfState *FindConf(uint32_t confId);
    const ConfState *FindConf(uint32_t confId) const;
    // Why a chair-only request of this session is refused (0: it is not); under the lock.
    static int ChairRequestRefusal(const Loopback::CsSession &session);
    // Why the session's role does not let it send this command to the others (0: it does);
    // under the lock (LoopbackRights.cpp).
    int SendDataRefusal(const Loopback::CsSession &session, uint16_t code, const void *data,
                        uint16_t length) const;
    // Whether the session's participant holds the presenter role; under the lock.
    bool IsPresenting(const Loopback::CsSession &session) const;
    std::vector<std::shared_ptr<Loopback::CsSession>> SessionsOf(uint32_t confId) const;
    // How many sessions SessionsOf would give, without making the list.
    int LiveSessionCount(uint32_t confId) const;
    // The present participants of the conference's own list (kept in presentCount).
    int PresentCount(const ConfState &conf) const;
    void PushToConf(uint32_t confId, const CsCommandEntry &entry, uint16_t exceptUser = 0);
    // Tells the conference a participant's floor change; called with the mutex held.
    void PushFloorChange(uint32_t confId, uint16_t userId, const CsCommandEntry &entry);
    // Tells the session's conference its new state byte; called with the mutex held.
    void PushRightsChange(const Loopback::CsSession &session, uint8_t state);
    void StartScripts(uint32_t confId);
    void RunStep(uint32_t confId, const Loopback::ScriptStep &step);
    // The chair's steps (broadcast, mediaState, channels, marquee, freeTalk, serverRecord);
    // false for an unknown action.
    // Called with the lock held.
    bool RunChairStep(uint32_t confId, ConfState &conf, const Loopback::ScriptStep &step);
    void PostStep(uint32_t confId, const Loopback::ScriptStep &step, uint64_t generation);
    void RunLoop(uint32_t confId, uint64_t generation);
    void DeliverIm(const std::function<void(IImHandler *)> &call);
    // As DeliverIm, to the IM log-ins of these accounts only.
    void DeliverImTo(const QStringList &accounts, const std::function<void(IImHandler *)> &call);
    uint16_t NextUserId(uint32_t confId) const;
    ST_USER_ITEM_DEPT MakeUserRecord(const Loopback::Participant &participant) const;
    // The participant that a client's log-in stands for in the others' user lists.
    static Loopback::Participant SessionParticipant(const Loopback::CsSession &session);
    // Whether a command to `target` (0 everybody, 1 the chairs) reaches this participant.
    static bool Reaches(uint16_t target, const Loopback::Participant &participant);
    // The participant of the conference with this id, simulated or a client; called with the
    // lock held.
    std::optional<Loopback::Participant> PresentParticipant(uint32_t confId,
                                                            uint16_t userId) const;

    mutable std::recursive_mutex m_mutex;
    LoopbackMediaHub m_media;
    LoopbackFileStore m_files;
    std::unique_ptr<LoopbackWorker> m_worker;
    bool m_setUp = false;
    std::vector<Loopback::Server> m_servers;
    std::vector<Loopback::Relay> m_relays;
    std::atomic<uint16_t> m_serverPort{0};
    std::vector<Loopback::Account> m_accounts;
    struct ContactRequest
    {
        uint32_t toWebId = 0;
        uint32_t fromWebId = 0;
        uint8_t direction = 0;
        uint8_t state = 1;
    };
    std::vector<ContactRequest> m_contactRequests;
    std::map<uint32_t, ConfState> m_confs;
    std::vector<std::shared_ptr<Loopback::CsSession>> m_sessions;
    std::vector<std::shared_ptr<Loopback::ImSession>> m_imSessions;
    std::vector<Loopback::SentCommand> m_sent;
    QStringList m_journal;
    std::optional<std::pair<int, uint16_t>> m_csRefusal;
    int m_dsRefusal = 0;
    int m_dsRefusalsLeft = 0;
    int m_webRefusal = 0;
    bool m_shortRecords = false;
    bool m_sendPresentList = true;
    bool m_grantMediaRequests = true;
    int m_answerDelayMs = 0;
    bool m_connectionDown = false;
};
