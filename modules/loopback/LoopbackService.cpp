/*
 * Plays the servers of a conferencing system in memory: data, conference, IM and web requests are
 * answered from one set of lists and maps guarded by m_mutex. A request checks and changes the
 * state under the lock and returns its result at once, while what other clients should hear is
 * posted to the worker and reaches their queues from the service thread. The control API moves the
 * simulated participants through the same tasks that scripts use. Helpers such as FindConf and
 * SessionsOf expect the lock to be held; methods that take it themselves are called outside the
 * locked part.
 */
#include "LoopbackService.h"

#include "LoopbackWorker.h"

#include "interfaces/CsPayload.h"
#include "interfaces/IImHandler.h"
#include "interfaces/RecordText.h"

#include "foundation/Log.h"
#include "foundation/Md5Hex.h"
#include "foundation/XAutoMutex.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

using namespace Loopback;

namespace {

// Log-ins bring the MD5 of a password as hex text, while scenarios keep the password itself, so
// the digest is made anew for each comparison.
QByteArray Digest(const QByteArray &password)
{
    return MD5HexString(password);
}

// A participant's state byte (his kind): the chair and administrators are 0, the others 1.
constexpr uint8_t kChairState = 0;
constexpr uint8_t kParticipantState = 1;

// A bounded copy of a digest handed over by a client (at most 64 bytes are looked at).
bool DigestMatches(const QByteArray &digest, const QByteArray &password)
{
    // An empty digest is refused before the comparison. Upper and lower case hex digits count as
    // equal, as both spell the same digest.
    return !digest.isEmpty() && digest.compare(Digest(password), Qt::CaseInsensitive) == 0;
}

// The length comes from the template argument, so the field has to be an array member and not a
// pointer. The text is stored as UTF-8, so a field holds fewer characters when they are not ASCII.
template<std::size_t N>
void SetNarrowUtf8(char (&field)[N], const QString &text)
{
    RecordText::SetNarrow(field, text.toUtf8());
}

// Answers the highest set bit plus one, not the number of set bits: channels 0x05 (bits 0 and 2)
// gives 3, so that counting up to the result reaches channel 2 as well. No bits give 0.
uint8_t ChannelCount(uint8_t channels)
{
    uint8_t count = 0;
    for (uint8_t bit = 0; bit < 8; ++bit) {
        if (channels & (1u << bit))
            count = bit + 1;
    }
    return count;
}

} // namespace

// Each set channel bit becomes the id userId + channel: user 16 with channels 0x05 has the ids 16
// and 18. Only seven channels are looked at, so the highest possible id is userId + 6 and stays
// below the next participant's, as ids go in steps of 8.
std::vector<uint16_t> Participant::MediaSourceIds() const
{
    std::vector<uint16_t> ids;
    for (uint16_t channel = 0; channel < 7; ++channel) {
        if (channels & (1u << channel))
            ids.push_back(uint16_t(userId + channel));
    }
    return ids;
}

// Built on first use, which C++ makes thread-safe for a static inside a function, and destroyed at
// program exit.
LoopbackService &LoopbackService::Instance()
{
    static LoopbackService service;
    return service;
}

// Only the worker is made here. The state stays empty until EnsureScenario or the control API
// fills it.
LoopbackService::LoopbackService()
    : m_worker(std::make_unique<LoopbackWorker>())
{
}

LoopbackService::~LoopbackService()
{
    // Tasks capture this and use the mutex and the maps, so the worker goes first, while the other
    // members still exist. Left to the implicit destruction, the order would depend on the order
    // of declaration in the class.
    m_worker.reset();
}

// Takes no lock and is called both with and without m_mutex held. The task runs later and has to
// take the lock itself. It must also look its conference up by number again, because the
// conference may have been cancelled or replaced meanwhile; a ConfState pointer must not be
// carried into a task.
void LoopbackService::Post(int delayMs, std::function<void()> task)
{
    m_worker->Post(delayMs, std::move(task));
}

void LoopbackService::RunOnServiceThread(int delayMs, std::function<void()> task)
{
    Post(delayMs, std::move(task));
}

// The caller holds m_mutex. Once the flag is set, EnsureScenario loads nothing, so a test that
// adds its own servers or accounts first works on just what it added.
void LoopbackService::MarkSetUp()
{
    m_setUp = true;
}

// ---- Control API -------------------------------------------------------------------------

void LoopbackService::Reset()
{
    // Waiting tasks are cancelled before the state is cleared, and outside the lock, which the
    // tasks take themselves. IM sessions are not touched by a reset: they stay registered until
    // UnregisterIm.
    m_worker->Cancel();
    m_networkValue.store(-1);
    m_files.Clear();
    std::lock_guard lock(m_mutex);
    // An emptied service counts as set up. Otherwise the next EnsureScenario would load a scenario
    // over whatever the caller is about to add.
    m_setUp = true;
    m_servers.clear();
    m_relays.clear();
    m_accounts.clear();
    m_contactRequests.clear();
    m_confs.clear();
    // A task of the old run that already left the queue finds its session gone, not a
    // conference of the next run under the same number.
    for (const auto &session : m_sessions)
        session->dropped = true;
    m_sessions.clear();
    m_sent.clear();
    m_journal.clear();
    // Prepared refusals and switches go back to their defaults, so that nothing arranged for one
    // run reaches into the next.
    m_csRefusal.reset();
    m_dsRefusal = 0;
    m_dsRefusalsLeft = 0;
    m_webRefusal = 0;
    m_shortRecords = false;
    m_sendPresentList = true;
    m_grantMediaRequests = true;
    m_answerDelayMs = 0;
    m_connectionDown = false;
}

// Loads a scenario once, at first need. The first caller claims the work by setting the flag under
// the lock, so a later one does not load again and wipe, through Reset, what clients have done by
// then. The lock is released before loading because Reset and the Add methods take it. A load that
// fails is not tried again.
void LoopbackService::EnsureScenario()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_setUp)
            return;
        m_setUp = true;
    }
    // A benchmark or a test may start the program on a scenario of its own.
    const QString chosen = qEnvironmentVariable("QV_LOOPBACK_SCENARIO");
    // An environment variable that is set but empty counts as not set and leads to the default
    // file.
    if (!LoadScenario(chosen.isEmpty() ? DefaultScenarioPath() : chosen))
        QV_LOG_WARN("loopback: the %s scenario could not be loaded",
                    chosen.isEmpty() ? "default" : "chosen");
}

// The order of the calls matters. The first server is the one that DsServerList describes, that an
// empty address finds, and whose text encoding scripted chat lines use.
void LoopbackService::AddServer(const Server &server)
{
    std::lock_guard lock(m_mutex);
    MarkSetUp();
    m_servers.push_back(server);
}

void LoopbackService::AddRelay(const Relay &relay)
{
    std::lock_guard lock(m_mutex);
    MarkSetUp();
    m_relays.push_back(relay);
}

// Takes effect with the next DsServerList. Clients that have read their server list already are
// not told.
bool LoopbackService::SetRelayed(uint32_t confId, bool relayed)
{
    std::lock_guard lock(m_mutex);
    ConfState *conf = FindConf(confId);
    if (!conf)
        return false;
    conf->def.relayed = relayed;
    return true;
}

// Finds the relay by its exact media address and changes it in place, so the next probe sees the
// new values. The delay is limited to 0 to 10000 ms: -5 becomes 0 and 60000 becomes 10000. An
// unknown address answers false and leaves no journal line.
bool LoopbackService::SetRelay(const QString &mediaAddress, int delayMs, bool reachable)
{
    std::lock_guard lock(m_mutex);
    for (Relay &relay : m_relays) {
        if (relay.mediaAddress == mediaAddress) {
            relay.delayMs = std::clamp(delayMs, 0, 10000);
            relay.reachable = reachable;
            m_journal << QStringLiteral("Relay %1 delay=%2 reachable=%3")
                             .arg(mediaAddress)
                             .arg(relay.delayMs)
                             .arg(reachable);
            return true;
        }
    }
    return false;
}

// Answers a copy, which the caller can go on using after the lock is released, when SetRelay may
// change the original.
std::optional<Relay> LoopbackService::FindRelay(const QString &mediaAddress) const
{
    std::lock_guard lock(m_mutex);
    for (const Relay &relay : m_relays) {
        if (relay.mediaAddress == mediaAddress)
            return relay;
    }
    return std::nullopt;
}

int LoopbackService::RelayProbeDelay(const QString &mediaAddress) const
{
    const std::optional<Relay> relay = FindRelay(mediaAddress);
    // No lock is held here, as FindRelay and IsConnectionDown each take it. -1 means no answer, be
    // the relay unknown, unreachable or the connection down; 0 is a valid delay and means at once.
    return relay && relay->reachable && !IsConnectionDown() ? relay->delayMs : -1;
}

void LoopbackService::AddAccount(const Account &account)
{
    std::lock_guard lock(m_mutex);
    MarkSetUp();
    m_accounts.push_back(account);
}

void LoopbackService::AddConference(const Conference &conference)
{
    std::lock_guard lock(m_mutex);
    MarkSetUp();
    ConfState state;
    state.def = conference;
    // A fresh state replaces a conference of the same id completely, together with its shared
    // data, its presenter and the user data written so far.
    m_confs[conference.id] = std::move(state);
}

// Puts a participant in place silently: clients in the room get no message, unlike with Join. An
// entry with the same id is removed first, so that an id stands for one participant in the list.
void LoopbackService::AddParticipant(uint32_t confId, const Participant &participant)
{
    std::lock_guard lock(m_mutex);
    if (ConfState *conf = FindConf(confId)) {
        Participant p = participant;
        p.present = true;
        // -1 marks the cached count as unknown, and PresentCount counts again when it is next
        // asked. Each change to the list or to a present flag has to do this, or the online counts
        // go stale.
        conf->presentCount = -1;
        auto &list = conf->def.participants;
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](const Participant &x) { return x.userId == p.userId; }),
                   list.end());
        list.push_back(p);
    }
}

// Adds or replaces the participant on the service thread and tells the sessions in the conference.
// The record is captured by value, as the caller's object may be gone by then. If the conference
// does not exist when the task runs, nothing happens.
void LoopbackService::Join(uint32_t confId, const Participant &participant, int delayMs)
{
    Post(delayMs, [this, confId, participant] {
        std::lock_guard lock(m_mutex);
        ConfState *conf = FindConf(confId);
        if (!conf)
            return;
        Participant p = participant;
        p.present = true;
        conf->presentCount = -1;
        auto &list = conf->def.participants;
        auto it = std::find_if(list.begin(), list.end(),
                               [&](const Participant &x) { return x.userId == p.userId; });
        if (it != list.end()) {
            // A join without a name brings a known participant back under the name he had. His
            // other fields are taken from the new record, the floor state among them.
            if (p.name.isEmpty())
                p.name = it->name;
            *it = p;
        } else {
            list.push_back(p);
        }
        std::vector<ST_USER_ITEM_DEPT> users{MakeUserRecord(p)};
        PushToConf(confId, CsCommandEntry{CsCommand::UserEnter, 0, CsPayload::MakeList(users)});
    });
}

// The participant stays in the list with his present flag off. A later "join" step finds his
// record there and brings him back with the same name and channels.
void LoopbackService::Leave(uint32_t confId, uint16_t userId, int delayMs)
{
    Post(delayMs, [this, confId, userId] {
        std::lock_guard lock(m_mutex);
        ConfState *conf = FindConf(confId);
        if (!conf)
            return;
        for (Participant &p : conf->def.participants) {
            if (p.userId == userId)
                p.present = false;
        }
        conf->presentCount = -1;
        CS_USER_QUIT_ITEM item{};
        item.userId = userId;
        item.secondId = SecondIdOf(userId, false);
        PushToConf(confId, CsCommandEntry{CsCommand::UserQuit, 0,
                                          CsPayload::MakeList(std::vector{item})});
    });
}

namespace {

// The callers give the states their meaning: 1 with a request for the floor, 2 when a step grants
// it, 0 with second state 2 when it is given back or taken away, and 0 with 0 when a client
// withdraws its request. The block is zeroed first, so fields that are not set here go out as 0.
CsCommandEntry FloorEntry(uint16_t userId, uint8_t state, uint8_t secondState, uint32_t value)
{
    CS_FLOOR_BLOCK block{};
    block.userId = userId;
    block.state = state;
    block.secondState = secondState;
    block.value = value;
    return CsCommandEntry{CsCommand::FloorState, 0, CsPayload::MakeFixed(block)};
}

} // namespace

// Like the control calls after it, this only builds a step, with the delay as its time, and hands
// it to RunStep. A test and a scenario script thus take the same path and have the same effects.
void LoopbackService::ApplyFloor(uint32_t confId, uint16_t userId, int delayMs)
{
    RunStep(confId, MakeStep(delayMs, "applyFloor", userId));
}

void LoopbackService::GrantFloor(uint32_t confId, uint16_t userId, int delayMs)
{
    RunStep(confId, MakeStep(delayMs, "grantFloor", userId));
}

void LoopbackService::ReleaseFloor(uint32_t confId, uint16_t userId, int delayMs)
{
    RunStep(confId, MakeStep(delayMs, "releaseFloor", userId));
}

// State 2 makes the user the presenter. Another state together with second state 2 takes the role
// from him, if he still has it when the step runs.
void LoopbackService::SetPresenter(uint32_t confId, uint16_t userId, uint8_t state,
                                   uint8_t secondState, int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "presenter", userId);
    step.state = state;
    step.secondState = secondState;
    RunStep(confId, step);
}

void LoopbackService::ChangeRights(uint32_t confId, uint16_t userId, uint32_t value,
                                   uint8_t state, int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "rights", userId);
    step.value = value;
    step.state = state;
    RunStep(confId, step);
}

// The command goes straight to the queues without passing SendDataRefusal, so a test can send what
// the sender's role would not allow. It leaves no entry in SentCommands either, which CsSendData
// fills.
void LoopbackService::SendSubCommand(uint32_t confId, uint16_t fromUser, uint16_t toUser,
                                     uint16_t code, const QByteArray &data, int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "subCommand", fromUser, toUser);
    step.code = code;
    step.data = data;
    RunStep(confId, step);
}

void LoopbackService::SendChat(uint32_t confId, uint16_t fromUser, uint16_t toUser,
                               const QString &text, int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "chat", fromUser, toUser);
    step.text = text;
    RunStep(confId, step);
}

// The range is checked when the step runs and not here: a write past the end of the shared block
// is then logged and dropped, without the caller hearing of it.
void LoopbackService::WriteConfData(uint32_t confId, uint16_t offset, const QByteArray &bytes,
                                    int delayMs)
{
    ScriptStep step = MakeStep(delayMs, "confData");
    step.offset = offset;
    step.data = bytes;
    RunStep(confId, step);
}

// Delivers a finished entry as it is and changes nothing in the conference's own state. Records
// that clients read afterwards do not reflect it.
void LoopbackService::PushCommand(uint32_t confId, const CsCommandEntry &entry, int delayMs)
{
    Post(delayMs, [this, confId, entry] {
        std::lock_guard lock(m_mutex);
        PushToConf(confId, entry);
    });
}

// Runs one scripted step on the service thread after step.atMs.
void LoopbackService::RunStep(uint32_t confId, const ScriptStep &step)
{
    // The step is copied into the task, and the conference is looked up only when the step runs.
    // Join and leave are dealt with before the lock is taken for good, as they queue a task of
    // their own. The other actions change the state and push their entry under one lock, so
    // clients hear of changes in the order in which they were made.
    Post(step.atMs, [this, confId, step] {
        const QString &a = step.action;
        if (a == QLatin1String("join")) {
            // Starts from the participant's stored record, so that his channels, kind and stream
            // value survive the join. The step supplies the id and, if it has text, a new name. An
            // id not in the list joins with the defaults of Participant.
            Participant p;
            {
                std::lock_guard lock(m_mutex);
                const ConfState *conf = FindConf(confId);
                if (!conf)
                    return;
                for (const Participant &x : conf->def.participants) {
                    if (x.userId == step.user)
                        p = x;
                }
            }
            p.userId = step.user;
            if (!step.text.isEmpty())
                p.name = step.text;
            Join(confId, p, 0);
            return;
        }
        if (a == QLatin1String("leave")) {
            Leave(confId, step.user, 0);
            return;
        }
        std::lock_guard lock(m_mutex);
        ConfState *conf = FindConf(confId);
        if (!conf)
            return;
        // Stores the new floor state, so that user records read later agree with the message, and
        // answers the participant's stream value for that message. The value is 0 for an id that
        // is no simulated participant.
        auto setFloor = [&](uint8_t floor) {
            uint32_t value = 0;
            for (Participant &p : conf->def.participants) {
                if (p.userId == step.user) {
                    p.floorState = floor;
                    value = p.streamValue;
                }
            }
            return value;
        };
        if (a == QLatin1String("applyFloor")) {
            PushToConf(confId, FloorEntry(step.user, 1, 0, setFloor(1)));
        } else if (a == QLatin1String("grantFloor")) {
            PushToConf(confId, FloorEntry(step.user, 2, 0, setFloor(2)));
        } else if (a == QLatin1String("releaseFloor")) {
            PushToConf(confId, FloorEntry(step.user, 0, 2, setFloor(0)));
        } else if (a == QLatin1String("presenter")) {
            // Becoming presenter takes the role over from whoever had it. Giving it up works only
            // for the user who holds it, so a late stop for a former presenter does not depose his
            // successor: with 16 presenting, a stop for 8 leaves 16 in place. The message goes out
            // in both cases.
            if (step.state == 2)
                conf->presenterId = step.user;
            else if (step.secondState == 2 && conf->presenterId == step.user)
                conf->presenterId = 0;
            CS_PRESENTER_BLOCK block{};
            block.userId = step.user;
            block.state = step.state;
            block.secondState = step.secondState;
            PushToConf(confId, CsCommandEntry{CsCommand::Presenter, 0,
                                              CsPayload::MakeFixed(block)});
        } else if (a == QLatin1String("rights")) {
            // The change of rights is only announced. Nothing is stored in the conference, so user
            // records read afterwards do not show it.
            CS_USER_RIGHT_BLOCK block{};
            block.userId = step.user;
            block.value = step.value;
            block.state = step.state;
            PushToConf(confId, CsCommandEntry{CsCommand::UserRight, 0,
                                              CsPayload::MakeFixed(block)});
        } else if (a == QLatin1String("chat") || a == QLatin1String("subCommand")) {
            QByteArray data = step.data;
            uint16_t code = step.code;
            if (a == QLatin1String("chat")) {
                // A chat line in the servers' text mode, as clients send it: UTF-16LE with two
                // zero code units in mode 2, else UTF-8 with one zero byte.
                code = 0x101;
                // Four zero bytes lead the text. "Hi" thus takes 4 + 2 + 1 = 7 bytes as UTF-8 and
                // 4 + 4 + 4 = 12 bytes in mode 2.
                data = QByteArray(4, '\0');
                // The encoding of the first server decides, whichever one the clients connected
                // to. Without servers, mode 1 and so UTF-8 is used.
                const int mode = m_servers.empty() ? 1 : m_servers.front().textEncoding;
                if (mode == 2) {
                    data.append(reinterpret_cast<const char *>(step.text.utf16()),
                                step.text.size() * 2);
                    data.append(4, '\0');
                } else {
                    data.append(step.text.toUtf8());
                    data.append('\0');
                }
            }
            // The length travels as 16 bits. 65536 bytes would be announced as 0, so longer data
            // is cut to 65535.
            if (data.size() > 0xFFFF)
                data.truncate(0xFFFF);
            const CsCommandEntry entry{
                CsCommand::Transmit, 0,
                CsPayload::MakeTransmit(step.toUser, step.user, code, data.constData(),
                                        uint16_t(data.size()))};
            if (step.toUser == 0) {
                PushToConf(confId, entry);
            } else {
                for (const auto &s : SessionsOf(confId)) {
                    if (s->userId == step.toUser)
                        s->queue->Push(entry);
                }
            }
        } else if (a == QLatin1String("confData")) {
            // The sum is made in std::size_t, so an offset near 65535 cannot wrap round to a small
            // number. A write that ends exactly at the end of the block is allowed. Without this
            // check the memcpy would run into the members behind roomData.
            if (step.offset + std::size_t(step.data.size()) > sizeof(ST_CONF_ROOM_DATA)) {
                QV_LOG_WARN("loopback: conference data write past the block (%d + %d)",
                            int(step.offset), int(step.data.size()));
                return;
            }
            std::memcpy(reinterpret_cast<uint8_t *>(&conf->roomData) + step.offset,
                        step.data.constData(), std::size_t(step.data.size()));
            // Carries the new bytes and their offset to the sessions in the conference, the one
            // that wrote them included, since CsWriteConfData comes through here too.
            PushToConf(confId, CsCommandEntry{CsCommand::ConfDataChanged, 0,
                                              CsPayload::MakeConfDataChange(
                                                  step.offset, step.data.constData(),
                                                  uint16_t(step.data.size()))});
        } else if (!RunChairStep(confId, *conf, step)) {
            QV_LOG_WARN("loopback: unknown script action %s", a.toUtf8().constData());
        }
    });
}

// Used up by the next log-in, whichever user or conference that is for. A second call before then
// replaces the first.
void LoopbackService::RefuseNextCsLogin(int code, uint16_t detailSeconds)
{
    std::lock_guard lock(m_mutex);
    m_csRefusal = std::make_pair(code, detailSeconds);
}

// The number of log-ins to refuse: with times 2, the next two DsConfList calls answer the code and
// the third is handled normally. A call that fails earlier, for an unknown server or a connection
// that is down, does not use one up.
void LoopbackService::RefuseNextDsLogin(int code, int times)
{
    std::lock_guard lock(m_mutex);
    m_dsRefusal = code;
    m_dsRefusalsLeft = times;
}

// Stays until TakeWebRefusal fetches it. 0 stands for no refusal, so it cannot be used as a
// refusal code.
void LoopbackService::RefuseNextWebCall(int code)
{
    std::lock_guard lock(m_mutex);
    m_webRefusal = code;
}

void LoopbackService::SetShortConfRecords(bool shortRecords)
{
    std::lock_guard lock(m_mutex);
    m_shortRecords = shortRecords;
}

// When off, a newcomer is not told who is in the room already. The others still hear of him.
void LoopbackService::SetSendPresentList(bool send)
{
    std::lock_guard lock(m_mutex);
    m_sendPresentList = send;
}

void LoopbackService::SetGrantMediaRequests(bool grant)
{
    std::lock_guard lock(m_mutex);
    m_grantMediaRequests = grant;
}

bool LoopbackService::GrantsMediaRequests()
{
    std::lock_guard lock(m_mutex);
    return m_grantMediaRequests;
}

void LoopbackService::SetAnswerDelay(int ms)
{
    std::lock_guard lock(m_mutex);
    m_answerDelayMs = std::max(0, ms);
}

// Each client finds a Stop in its queue, and its session is marked as dropped, so requests it
// still makes with that session answer ConnectionFailed. Raising the script generations makes
// queued steps and loops stale, as PostStep and RunLoop compare the number. Until
// RestoreConnection, new log-ins are refused as well.
void LoopbackService::DropConnection(int delayMs)
{
    Post(delayMs, [this] {
        std::lock_guard lock(m_mutex);
        m_connectionDown = true;
        for (const auto &session : m_sessions) {
            session->dropped = true;
            session->queue->Push(CsCommandEntry{CsCommand::Stop, 0, {}});
        }
        m_sessions.clear();
        for (auto &[id, conf] : m_confs)
            ++conf.scriptGeneration;
        m_journal << QStringLiteral("connection dropped");
    });
}

// Only lifts the refusal; dropped sessions are not brought back. Clients have to log in again, and
// the first one to enter a conference starts its script from the beginning.
void LoopbackService::RestoreConnection(int delayMs)
{
    Post(delayMs, [this] {
        std::lock_guard lock(m_mutex);
        m_connectionDown = false;
        m_journal << QStringLiteral("connection restored");
    });
}

void LoopbackService::SendInvitation(const QString &inviter, uint32_t confId,
                                     const QString &confName, int delayMs)
{
    ST_CONF_INVITE invite{};
    invite.confId = uint16_t(confId);
    SetNarrowUtf8(invite.inviterName, inviter);
    SetNarrowUtf8(invite.confName, confName);
    // The record is copied into the task, and the handler gets a pointer to that copy. It is valid
    // only during the call, so a handler that needs the invitation later has to copy it.
    Post(delayMs, [this, invite] {
        DeliverIm([&invite](IImHandler *handler) { handler->OnInvite(&invite); });
    });
}

void LoopbackService::SendRepeatLogin(int delayMs)
{
    Post(delayMs, [this] { DeliverIm([](IImHandler *handler) { handler->OnRepeatLogin(); }); });
}

void LoopbackService::SetImState(uint8_t state, int delayMs)
{
    Post(delayMs, [this, state] {
        DeliverIm([state](IImHandler *handler) { handler->OnTrayUpdate(state); });
    });
}

void LoopbackService::SendImLoginFailed(int32_t errorId, int delayMs)
{
    Post(delayMs, [this, errorId] {
        DeliverIm([errorId](IImHandler *handler) { handler->HandleIMLoginFailed(errorId); });
    });
}

QStringList LoopbackService::Journal() const
{
    std::lock_guard lock(m_mutex);
    return m_journal;
}

std::vector<SentCommand> LoopbackService::SentCommands() const
{
    std::lock_guard lock(m_mutex);
    return m_sent;
}

// Without a value there is no such conference. A conference that nobody has written to answers its
// initial block.
std::optional<ST_CONF_ROOM_DATA> LoopbackService::ConfData(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    if (const ConfState *conf = FindConf(confId))
        return conf->roomData;
    return std::nullopt;
}

int LoopbackService::SessionCount(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    return LiveSessionCount(confId);
}

std::vector<uint16_t> LoopbackService::MediaSourceIds(uint32_t confId, uint16_t userId) const
{
    std::lock_guard lock(m_mutex);
    if (const ConfState *conf = FindConf(confId)) {
        for (const Participant &p : conf->def.participants) {
            if (p.userId == userId)
                return p.MediaSourceIds();
        }
    }
    return {};
}

// Searches the conferences in ascending order of their number and answers the first match, since
// the same id may occur in more than one of them. Logged-in clients are not looked at, only
// simulated participants.
std::optional<Participant> LoopbackService::FindParticipant(uint16_t userId) const
{
    std::lock_guard lock(m_mutex);
    for (const auto &[id, conf] : m_confs) {
        for (const Participant &p : conf.def.participants) {
            if (p.userId == userId)
                return p;
        }
    }
    return std::nullopt;
}

// A snapshot: present flags and floor states are those of this moment, and changes made to the
// copy do not reach the service.
std::optional<Conference> LoopbackService::FindConference(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    if (const ConfState *conf = FindConf(confId))
        return conf->def;
    return std::nullopt;
}

bool LoopbackService::WaitIdle(int horizonMs, int timeoutMs)
{
    return m_worker->WaitIdle(horizonMs, timeoutMs);
}

std::thread::id LoopbackService::ServiceThreadId() const
{
    return m_worker->ThreadId();
}

// ---- Helpers -----------------------------------------------------------------------------

LoopbackService::ConfState *LoopbackService::FindConf(uint32_t confId)
{
    // Needs m_mutex held, and the pointer may be used only as long as it is: WebCancelConf and
    // Reset remove conferences.
    auto it = m_confs.find(confId);
    return it == m_confs.end() ? nullptr : &it->second;
}

const LoopbackService::ConfState *LoopbackService::FindConf(uint32_t confId) const
{
    auto it = m_confs.find(confId);
    return it == m_confs.end() ? nullptr : &it->second;
}

namespace {
// A session that is in the conference: logged in to it and not dropped.
bool IsLiveIn(const CsSession &session, uint32_t confId)
{
    return session.confId == confId && !session.dropped;
}
} // namespace

// Needs the lock held. The shared pointers keep each session alive for the caller, even if it logs
// out before a queued task uses the list, as in CsLogout. Dropped sessions are left out.
std::vector<std::shared_ptr<CsSession>> LoopbackService::SessionsOf(uint32_t confId) const
{
    std::vector<std::shared_ptr<CsSession>> sessions;
    for (const auto &session : m_sessions) {
        if (IsLiveIn(*session, confId))
            sessions.push_back(session);
    }
    return sessions;
}

int LoopbackService::LiveSessionCount(uint32_t confId) const
{
    return int(std::count_if(m_sessions.begin(), m_sessions.end(),
                             [confId](const auto &session) { return IsLiveIn(*session, confId); }));
}

// An exceptUser of 0 leaves nobody out, and no client can be meant by it, as NextUserId starts at
// 8. The caller holds the lock.
void LoopbackService::PushToConf(uint32_t confId, const CsCommandEntry &entry,
                                 uint16_t exceptUser)
{
    for (const auto &session : SessionsOf(confId)) {
        if (exceptUser == 0 || session->userId != exceptUser)
            session->queue->Push(entry);
    }
}

// Called under the lock when the first client enters. The generation is raised first and its new
// value goes along with each queued step, so steps left from an earlier run no longer match: once
// the number is 2, a waiting step that carries 1 does nothing.
void LoopbackService::StartScripts(uint32_t confId)
{
    ConfState *conf = FindConf(confId);
    if (!conf)
        return;
    const uint64_t generation = ++conf->scriptGeneration;
    for (const ScriptStep &step : conf->def.script) {
        PostStep(confId, step, generation);
    }
    // The first round is queued one period after the start. With loopMs 5000, a loop step at 1000
    // runs about 6000 ms after the log-in, then at 11000 and so on.
    if (conf->def.loopMs > 0 && !conf->def.loop.empty())
        Post(conf->def.loopMs, [this, confId, generation] { RunLoop(confId, generation); });
}

void LoopbackService::PostStep(uint32_t confId, const ScriptStep &step, uint64_t generation)
{
    // A step of an earlier run of the script (the conference restarted meanwhile) is dropped.
    Post(step.atMs, [this, confId, step, generation] {
        {
            std::lock_guard lock(m_mutex);
            const ConfState *c = FindConf(confId);
            if (!c || c->scriptGeneration != generation)
                return;
        }
        // The waiting is over, so the copy gets time 0; with its old time RunStep would wait the
        // same span again. The lock is released by now, so the step runs on its own in a further
        // task.
        ScriptStep now = step;
        now.atMs = 0;
        RunStep(confId, now);
    });
}

// Queues one round of steps and then itself for the next round. The chain ends when the generation
// has changed or no client is in the conference any more; StartScripts begins a new one at the
// next first log-in. A step timed later than loopMs runs after the next round has begun.
void LoopbackService::RunLoop(uint32_t confId, uint64_t generation)
{
    std::lock_guard lock(m_mutex);
    const ConfState *conf = FindConf(confId);
    if (!conf || conf->scriptGeneration != generation || LiveSessionCount(confId) == 0)
        return;
    for (const ScriptStep &step : conf->def.loop) {
        PostStep(confId, step, generation);
    }
    Post(conf->def.loopMs, [this, confId, generation] { RunLoop(confId, generation); });
}

// Works on a copy of the list, so that m_mutex is not held while a handler runs; a handler that
// calls back into the service would otherwise find it taken. Each session's own section is held
// instead, which makes UnregisterIm wait for a running call. Sessions that are not connected or
// have no handler are passed over.
void LoopbackService::DeliverIm(const std::function<void(IImHandler *)> &call)
{
    std::vector<std::shared_ptr<ImSession>> sessions;
    {
        std::lock_guard lock(m_mutex);
        sessions = m_imSessions;
    }
    for (const auto &session : sessions) {
        XAutoMutex lock(&session->section);
        if (session->handler && session->connected)
            call(session->handler);
    }
}

// Answers the lowest free multiple of 8 and needs the lock held. Simulated participants count as
// using their id even while absent, as they may come back. With participants 8 and 24 and a client
// on 16, the next client gets 32. A client's id is free again as soon as it logs out.
uint16_t LoopbackService::NextUserId(uint32_t confId) const
{
    const ConfState *conf = FindConf(confId);
    auto used = [&](uint16_t id) {
        if (conf) {
            for (const Participant &p : conf->def.participants) {
                if (p.userId == id)
                    return true;
            }
        }
        for (const auto &s : SessionsOf(confId)) {
            if (s->userId == id)
                return true;
        }
        return false;
    };
    uint16_t id = 8;
    // The limit keeps the number from wrapping round to 0, which stands for everybody. 0xFFF0 is
    // the highest id that can come out.
    while (used(id) && id < 0xFFF0)
        id = uint16_t(id + 8);
    return id;
}

// Gives a logged-in client the shape of a simulated participant, so that MakeUserRecord and
// Reaches serve both. Fields that are not set here keep the defaults of Participant.
Participant LoopbackService::SessionParticipant(const CsSession &session)
{
    Participant participant;
    participant.userId = session.userId;
    participant.name = session.name;
    participant.floorState = session.floorState;
    participant.anonymous = session.anonymous;
    // A client logged in as the chair, or who claimed it, is an administrator (kind 0) for the
    // others.
    participant.kind = session.role == 2 ? kChairState : kParticipantState;
    return participant;
}

ST_USER_ITEM_DEPT LoopbackService::MakeUserRecord(const Participant &participant) const
{
    ST_USER_ITEM_DEPT user{};
    user.userId = participant.userId;
    user.secondId = SecondIdOf(participant.userId, participant.anonymous);
    // The whole field is used: a name of 32 characters or more leaves it unterminated, as a
    // careless server would send it.
    const qsizetype n = std::min<qsizetype>(participant.name.size(), 32);
    // Counted in UTF-16 code units: a name of 5 units copies 10 bytes, and the zeroed record
    // behind them ends the text.
    std::memcpy(user.name, participant.name.utf16(), std::size_t(n) * sizeof(char16_t));
    user.kind = participant.kind;
    user.floorState = participant.floorState;
    user.sortValue = participant.department;
    // Every participant has a microphone: he can be given the floor.
    user.request82 = 1;
    user.channels = participant.channels;
    user.openChannels = participant.channels;
    user.channelCount = ChannelCount(participant.channels);
    user.streamValue = participant.streamValue;
    return user;
}

// ---- Stand-in side -----------------------------------------------------------------------

void LoopbackService::WaitAnswer() const
{
    // The delay is copied out and the lock released before sleeping. Sleeping under the lock would
    // hold up the service thread and the other requests for the same time.
    int delay = 0;
    {
        std::lock_guard lock(m_mutex);
        delay = m_answerDelayMs;
    }
    if (delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

bool LoopbackService::IsConnectionDown() const
{
    std::lock_guard lock(m_mutex);
    return m_connectionDown;
}

void LoopbackService::Record(const QString &line)
{
    std::lock_guard lock(m_mutex);
    m_journal << line;
}

// Case and surrounding blanks do not matter, and an empty address means the first server. Without
// servers even that finds nothing, which DsConfList and CsConnect turn into ConnectionFailed.
std::optional<Server> LoopbackService::FindServer(const QString &address) const
{
    std::lock_guard lock(m_mutex);
    if (m_servers.empty())
        return std::nullopt;
    if (address.trimmed().isEmpty())
        return m_servers.front();
    for (const Server &server : m_servers) {
        if (server.address.compare(address.trimmed(), Qt::CaseInsensitive) == 0)
            return server;
    }
    return std::nullopt;
}

// The checks run from the outside in: server, connection, prepared refusal, then the log-in
// itself. Type 0 logs in with an account and its password digest. The other types need no account,
// but a confId other than 0 has to exist. On success the list holds all conferences and not just
// the one named.
int LoopbackService::DsConfList(const QString &server, uint32_t confId, const QString &userName,
                                const QByteArray &passwordDigest, int type,
                                std::vector<ST_CONF_ITEM> &items, bool &shortRecords)
{
    items.clear();
    // Asked before the lock is taken, since FindServer takes it itself.
    if (!FindServer(server))
        return ConnectionFailed;
    std::lock_guard lock(m_mutex);
    if (m_connectionDown)
        return ConnectionFailed;
    if (m_dsRefusalsLeft > 0) {
        --m_dsRefusalsLeft;
        return m_dsRefusal;
    }
    if (type == 0) {
        auto account = std::find_if(m_accounts.begin(), m_accounts.end(),
                                    [&](const Account &a) { return a.name == userName; });
        if (account == m_accounts.end())
            return UnknownAccount;
        if (!DigestMatches(passwordDigest, account->password))
            return WrongPassword;
    } else if (confId != 0 && m_confs.find(confId) == m_confs.end()) {
        // A join by number names a conference that must exist.
        return ConfNotFound;
    }
    for (const auto &[id, conf] : m_confs) {
        ST_CONF_ITEM item{};
        item.confId = id;
        RecordText::SetWide(item.confName, conf.def.name);
        item.joinable = conf.def.joinable ? 1 : 0;
        // Simulated participants who are present and logged-in clients are kept in separate lists,
        // so the two counts are added without counting anybody twice.
        item.onlineCount = uint16_t(PresentCount(conf) + LiveSessionCount(id));
        item.noChairPassword = conf.def.noChairPassword ? 1 : 0;
        items.push_back(item);
    }
    // Written only on success; after a refusal the caller's variable still has its old value.
    shortRecords = m_shortRecords;
    m_journal << QStringLiteral("DsConfList user=%1 conf=%2 type=%3 count=%4")
                     .arg(userName)
                     .arg(confId)
                     .arg(type)
                     .arg(items.size());
    return 0;
}

// Describes the first server, however many there are, and derives the other ports from its
// conference port: with csPort 5000, media gets 5010, documents 5020 and 5021, and the screen
// 5030. A relayed conference answers one record for each relay instead of the single one.
int LoopbackService::DsServerList(uint32_t confId, std::vector<ST_SERVER_ADDR> &servers) const
{
    servers.clear();
    std::lock_guard lock(m_mutex);
    if (m_connectionDown)
        return ConnectionFailed;
    if (!FindConf(confId))
        return ConfNotFound;
    // A conference without servers is no error: the answer is 0 with an empty list, so the caller
    // has to check the list as well.
    if (m_servers.empty())
        return 0;
    const Server &server = m_servers.front();
    ST_SERVER_ADDR record{};
    const QByteArray address = server.address.toLatin1();
    RecordText::SetNarrow(record.name, address);
    RecordText::SetNarrow(record.csAddress, address);
    record.csPort = server.csPort;
    RecordText::SetNarrow(record.mediaAddress, address);
    record.mediaPort = uint16_t(server.csPort + 10);
    record.mediaValue = 1;
    RecordText::SetNarrow(record.docAddress, address);
    record.docPort = uint16_t(server.csPort + 20);
    record.docValue = 1;
    RecordText::SetNarrow(record.doc2Address, address);
    record.doc2Port = uint16_t(server.csPort + 21);
    RecordText::SetNarrow(record.screenAddress, address);
    record.screenPort = uint16_t(server.csPort + 30);
    record.screenValue = 0x10001;
    // Cannot be null: the same lookup succeeded above, and the lock has been held since.
    const ConfState *conf = FindConf(confId);
    if (!conf->def.relayed || m_relays.empty()) {
        servers.push_back(record);
        return 0;
    }
    // One record per relay: the same conference server, the relay's name and media server.
    for (const Relay &relay : m_relays) {
        // Starting from the full record keeps the conference, document and screen addresses the
        // same; only the name and the media end differ. Unreachable relays are listed too, and
        // show as such only when they are probed.
        ST_SERVER_ADDR entry = record;
        RecordText::SetNarrow(entry.name, relay.name.toUtf8());
        RecordText::SetNarrow(entry.mediaAddress, relay.mediaAddress.toLatin1());
        entry.mediaPort = relay.mediaPort;
        servers.push_back(entry);
    }
    return 0;
}

// A result of 0 or more is the number of update servers, so success is not just 0: two configured
// addresses answer 2. The strings are written only on success, while the list is emptied in each
// case.
int LoopbackService::CsConnect(const QString &server, const QString &clientVersion,
                               QString &serverVersion, QString &updateUrl, QString &updateDigest,
                               std::vector<ST_UPDATE_SERVER> &updateServers) const
{
    updateServers.clear();
    if (IsConnectionDown())
        return ConnectionFailed;
    const std::optional<Server> found = FindServer(server);
    if (!found)
        return ConnectionFailed;
    // A server without a version of its own reports the client's, so the two agree.
    serverVersion = found->version.isEmpty() ? clientVersion : found->version;
    updateUrl = found->updateUrl;
    updateDigest = found->updateDigest;
    for (const QString &address : found->updateServers) {
        ST_UPDATE_SERVER record{};
        RecordText::SetNarrow(record.address, address.toLatin1());
        record.port = 80;
        updateServers.push_back(record);
    }
    return int(updateServers.size());
}

// Passes the connection, a prepared refusal, the conference, the passwords and the check for a
// second sign-in, in this order. The session is created only after all of them, so a refused
// log-in leaves the caller's session as it was and uses up no id. The result is 0 or the code of
// the refusal; detailSeconds differs from 0 only with a prepared refusal.
int LoopbackService::CsLogin(uint32_t confId, const QString &userName,
                             const QByteArray &passwordDigest, uint8_t role,
                             std::shared_ptr<CsSession> &session, uint16_t &detailSeconds)
{
    std::lock_guard lock(m_mutex);
    detailSeconds = 0;
    if (m_connectionDown)
        return ConnectionFailed;
    if (m_csRefusal) {
        // A copy and not a reference, because the reset on the next line destroys the stored pair.
        const auto [code, detail] = *m_csRefusal;
        m_csRefusal.reset();
        detailSeconds = detail;
        m_journal << QStringLiteral("CsLogin refused code=0x%1").arg(code, 0, 16);
        return code;
    }
    ConfState *conf = FindConf(confId);
    if (!conf)
        return ConfNotFound;
    if (!conf->def.joinable)
        return ConfNotJoinable;
    // The chair role takes the chair password; a conference with a password also lets in
    // whoever gives that password, in the chair role's place as an ordinary participant.
    const bool hasPassword = !conf->def.password.isEmpty();
    const bool chairPasswordGiven = !conf->def.chairPassword.isEmpty()
                                    && DigestMatches(passwordDigest, conf->def.chairPassword);
    const bool confPasswordGiven = hasPassword && DigestMatches(passwordDigest, conf->def.password);
    // Role 2 without the right chair password. Whoever gives the conference password enters with
    // role 0 instead. Otherwise the answer is WrongConfPassword, or ChairPasswordRequired if the
    // conference has no password that could have been given in its place.
    if (role == 2 && !chairPasswordGiven) {
        if (!confPasswordGiven)
            return hasPassword ? WrongConfPassword : ChairPasswordRequired;
        role = 0;
    } else if (role != 2 && hasPassword) {
        if (!confPasswordGiven)
            return WrongConfPassword;
    } else if (role != 2) {
        // Reached only when the conference has no password. A name that belongs to an account must
        // come with that account's password; an unknown name is let in and counts as a guest
        // below.
        auto account = std::find_if(m_accounts.begin(), m_accounts.end(),
                                    [&](const Account &a) { return a.name == userName; });
        if (account != m_accounts.end() && !DigestMatches(passwordDigest, account->password))
            return WrongPassword;
    }
    const bool guest = std::none_of(m_accounts.begin(), m_accounts.end(),
                                    [&](const Account &a) { return a.name == userName; });
    // An account is in a conference once: a second sign-in into it is refused while the first
    // is there (signing in elsewhere has the first one leave through IM before this).
    if (!guest) {
        // Compared by name, within this conference only. Guests are not held to it, so two of them
        // may use the same name.
        const auto sessions = SessionsOf(confId);
        if (std::any_of(sessions.begin(), sessions.end(),
                        [&](const auto &s) { return s->name == userName; })) {
            m_journal << QStringLiteral("CsLogin refused: %1 is in conference %2 already")
                             .arg(userName)
                             .arg(confId);
            return AlreadyInConference;
        }
    }

    // Taken before the new session is added, as the count could not be 0 afterwards.
    const bool first = LiveSessionCount(confId) == 0;
    auto created = std::make_shared<CsSession>();
    created->confId = confId;
    created->userId = NextUserId(confId);
    created->name = userName;
    created->role = role;
    created->anonymous = guest && role != 2 && conf->def.anonymousGuests;
    m_sessions.push_back(created);
    session = created;
    m_journal << QStringLiteral("CsLogin conf=%1 user=%2 id=%3 role=%4")
                     .arg(confId)
                     .arg(userName)
                     .arg(created->userId)
                     .arg(role);

    // Who is already there reaches the newcomer, and the newcomer everybody else, from the
    // service thread as a real server's messages would.
    Post(0, [this, created] {
        // Time has passed since the log-in, so what may have changed is checked again: the session
        // may have been dropped and the conference removed.
        std::lock_guard inner(m_mutex);
        if (created->dropped)
            return;
        const ConfState *c = FindConf(created->confId);
        if (!c)
            return;
        std::vector<ST_USER_ITEM_DEPT> others;
        for (const Participant &p : c->def.participants) {
            if (p.present)
                others.push_back(MakeUserRecord(p));
        }
        const Participant self = SessionParticipant(*created);
        for (const auto &s : SessionsOf(created->confId)) {
            // Keeps the newcomer out of his own list and his own entry message out of his queue.
            if (s == created)
                continue;
            others.push_back(MakeUserRecord(SessionParticipant(*s)));
            std::vector<ST_USER_ITEM_DEPT> newcomer{MakeUserRecord(self)};
            s->queue->Push(
                CsCommandEntry{CsCommand::UserEnter, 0, CsPayload::MakeList(newcomer)});
        }
        if (!others.empty() && m_sendPresentList)
            created->queue->Push(
                CsCommandEntry{CsCommand::UserEnter, 0, CsPayload::MakeList(others)});
    });
    // Only the first client starts the script. Those who come later join it where it stands, and
    // it is not begun again for them.
    if (first)
        StartScripts(confId);
    return 0;
}

// Does nothing for a session that is no longer in the list, be it logged out before, dropped by
// DropConnection or cleared by Reset. A second logout therefore has no effect and sends no second
// quit message.
void LoopbackService::CsLogout(const std::shared_ptr<CsSession> &session)
{
    if (!session)
        return;
    std::lock_guard lock(m_mutex);
    auto it = std::find(m_sessions.begin(), m_sessions.end(), session);
    if (it == m_sessions.end())
        return;
    m_sessions.erase(it);
    m_journal << QStringLiteral("CsLogout conf=%1 id=%2").arg(session->confId).arg(session->userId);
    if (ConfState *conf = FindConf(session->confId)) {
        // NextUserId may give the same id to the next client, who would otherwise inherit this
        // user's data.
        conf->userData.erase(session->userId);
        // The role leaves with him: whoever logs in with his id later is no presenter.
        if (conf->presenterId == session->userId)
            conf->presenterId = 0;
    }
    CS_USER_QUIT_ITEM item{};
    item.userId = session->userId;
    item.secondId = SecondIdOf(session->userId, session->anonymous);
    const uint32_t confId = session->confId;
    // Those in the room now hear of it. Whoever logs in before the message goes out never
    // does: his id may be this one again, and the quit would take him off his own list.
    Post(0, [this, confId, item, told = SessionsOf(confId)] {
        std::lock_guard inner(m_mutex);
        const CsCommandEntry entry{CsCommand::UserQuit, 0, CsPayload::MakeList(std::vector{item})};
        for (const auto &s : SessionsOf(confId)) {
            if (std::find(told.begin(), told.end(), s) != told.end())
                s->queue->Push(entry);
        }
    });
    // The session is already out of the list, so 0 means that the last client has gone. Raising
    // the generation makes the steps and loops still queued stale. The simulated participants stay
    // as the script left them.
    if (LiveSessionCount(confId) == 0) {
        if (ConfState *conf = FindConf(confId))
            ++conf->scriptGeneration;
    }
}

// Built anew from the session and the conference at each call, so a client learns of a changed
// role, lock or mode by asking again. If the conference no longer exists, only the session's part
// is filled and the rest stays 0.
void LoopbackService::FillLoginInfo(const CsSession &session, ST_CONF_LOGIN_INFO &record) const
{
    std::lock_guard lock(m_mutex);
    std::memset(&record, 0, sizeof(record));
    record.confId = session.confId;
    record.selfUserId = session.userId;
    // The state byte is the participant's kind: 0 for the chair, 1 for everybody else.
    record.selfState = session.role == 2 ? kChairState : kParticipantState;
    record.selfRole = session.role;
    if (const ConfState *conf = FindConf(session.confId)) {
        // The presenter is reported with role 2 although his session keeps its own role. The state
        // byte above comes from the session's role alone, so it still tells a presenter from the
        // chair.
        if (session.userId != 0 && conf->presenterId == session.userId)
            record.selfRole = 2;
        SetNarrowUtf8(record.confName, conf->def.name);
        record.roomData = conf->roomData;
        record.docToolsFlag = conf->mode;
        record.byte70 = conf->lock;
    }
}

// Fixed limits come first, then the conference's own values replace some of them. An unknown
// conference therefore answers the fixed values and not an error.
void LoopbackService::FillConfInfo(uint32_t confId, ST_CONF_INFO &info) const
{
    std::lock_guard lock(m_mutex);
    std::memset(&info, 0, sizeof(info));
    info.maxBitrate = 2048;
    info.maxChannels = 8;
    info.maxFrameWidth = 1920;
    info.maxFrameHeight = 1080;
    info.maxOpenDocs = 10;
    info.maxWbPages = 20;
    info.flags22 = 0x89; // rights bit 0, remote assistance allowed (bits 0 and 3)
    info.flags23 = 0x13; // H.323 terminals may be called in (bit 4)
    info.flags25 = 0x01;
    if (const ConfState *conf = FindConf(confId)) {
        info.value0 = conf->def.layoutKind;
        info.value2 = conf->def.layoutFlag;
        info.maxSpeakers = conf->def.maxSpeakers;
        info.maxOpenDocs = conf->def.maxOpenDocs;
        // Clears bit 1 and leaves the others as they are: 0x13 becomes 0x11.
        if (!conf->def.recordable)
            info.flags23 &= uint8_t(~0x02);
        // Limited before it is narrowed to a byte, so 300 is sent as 255 and not as 44.
        info.maxBroadcastVideos = uint8_t(std::min<uint16_t>(conf->def.maxBroadcastVideos, 255));
        // Five bits are kept of each value. The interval lies in bits 0 to 4 of its byte, the
        // window count in bits 1 to 5, so 4 windows are stored as 8. A larger value loses its high
        // bits and is not limited: 33 becomes 1.
        info.rotationInterval28 = uint8_t(conf->def.rotationIntervalUnits & 0x1F);
        info.rotationWindows27 = uint8_t((conf->def.rotationWindows & 0x1F) << 1);
    }
}

// Present participants come first, then the clients in the order of their log-ins. Data written
// through CsWriteUserData is laid over both at the end; users without such data keep zeros there.
std::vector<ST_USER_ITEM_DEPT> LoopbackService::UserRecords(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<ST_USER_ITEM_DEPT> users;
    if (const ConfState *conf = FindConf(confId)) {
        for (const Participant &p : conf->def.participants) {
            if (p.present)
                users.push_back(MakeUserRecord(p));
        }
    }
    for (const auto &s : SessionsOf(confId))
        users.push_back(MakeUserRecord(SessionParticipant(*s)));
    if (const ConfState *conf = FindConf(confId)) {
        for (ST_USER_ITEM_DEPT &user : users) {
            const auto data = conf->userData.find(user.userId);
            if (data != conf->userData.end())
                std::memcpy(user.reserved92, data->second.data(), sizeof(user.reserved92));
        }
    }
    return users;
}

// Answers what UserRecords has for this user, without building the whole list. Without a value,
// nobody with that id is in the conference.
std::optional<ST_USER_ITEM_DEPT> LoopbackService::UserRecord(uint32_t confId,
                                                            uint16_t userId) const
{
    std::lock_guard lock(m_mutex);
    const ConfState *conf = FindConf(confId);
    std::optional<ST_USER_ITEM_DEPT> user;
    if (conf) {
        const auto &list = conf->def.participants;
        // The remembered position is only a hint. Entries shift when AddParticipant removes one,
        // so it is used only if the id at that place still matches; otherwise the list is searched
        // and the hint corrected. The size is tested first, so a position past the end is not
        // read.
        const auto cached = conf->positions.find(userId);
        std::size_t at = cached != conf->positions.end() ? cached->second : list.size();
        if (at >= list.size() || list[at].userId != userId) {
            at = std::size_t(std::find_if(list.begin(), list.end(),
                                          [userId](const Participant &p) {
                                              return p.userId == userId;
                                          })
                             - list.begin());
            if (at < list.size())
                conf->positions[userId] = at;
        }
        // An absent participant gives no record here, and the search goes on among the clients.
        if (at < list.size() && list[at].present)
            user = MakeUserRecord(list[at]);
    }
    if (!user) {
        for (const auto &s : SessionsOf(confId)) {
            if (s->userId == userId) {
                user = MakeUserRecord(SessionParticipant(*s));
                break;
            }
        }
    }
    if (user && conf) {
        const auto data = conf->userData.find(userId);
        if (data != conf->userData.end())
            std::memcpy(user->reserved92, data->second.data(), sizeof(user->reserved92));
    }
    return user;
}

int LoopbackService::UserCount(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    const ConfState *conf = FindConf(confId);
    return (conf ? PresentCount(*conf) : 0) + LiveSessionCount(confId);
}

// The count is kept until a change sets it back to -1. It is stored through a const reference, so
// this writes even though callers only read, and they must hold the lock.
int LoopbackService::PresentCount(const ConfState &conf) const
{
    if (conf.presentCount < 0) {
        conf.presentCount =
            int(std::count_if(conf.def.participants.begin(), conf.def.participants.end(),
                              [](const Participant &p) { return p.present; }));
    }
    return conf.presentCount;
}

// Target 0 reaches everybody, 1 whoever has kind 0, and another value the participant with that
// id. 1 does not clash with an id, since those given out are multiples of 8. For example, target 1
// reaches a chair with id 8 but not a participant 16 of kind 1.
bool LoopbackService::Reaches(uint16_t target, const Participant &participant)
{
    return target == 0 || participant.userId == target || (target == 1 && participant.kind == 0);
}

// The caller holds the lock. Simulated participants are searched first, absent ones being skipped,
// and then the clients, so the result is somebody who is in the room now.
std::optional<Participant> LoopbackService::PresentParticipant(uint32_t confId,
                                                               uint16_t userId) const
{
    if (const ConfState *conf = FindConf(confId)) {
        for (const Participant &p : conf->def.participants) {
            if (p.present && p.userId == userId)
                return p;
        }
    }
    for (const auto &s : SessionsOf(confId)) {
        if (s->userId == userId)
            return SessionParticipant(*s);
    }
    return std::nullopt;
}

// Counts over the stored commands and not over the queues, so it also works for simulated
// participants, who have no queue. The rule is the one CsSendData delivers by: a user's own
// commands count only when addressed to himself. His role is taken as it is now, so somebody who
// has become chair also counts earlier commands to target 1.
int LoopbackService::ReceivedCount(uint32_t confId, uint16_t userId, uint16_t code) const
{
    std::lock_guard lock(m_mutex);
    const std::optional<Participant> participant = PresentParticipant(confId, userId);
    if (!participant)
        return 0;
    return int(std::count_if(m_sent.begin(), m_sent.end(), [&](const SentCommand &sent) {
        return sent.confId == confId && sent.code == code
            && (sent.fromUser != userId || sent.target == userId)
            && Reaches(sent.target, *participant);
    }));
}

std::vector<ST_DEPT_ITEM> LoopbackService::DepartmentRecords(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<ST_DEPT_ITEM> records;
    if (const ConfState *conf = FindConf(confId)) {
        for (const Department &d : conf->def.departments) {
            ST_DEPT_ITEM record{};
            record.id = d.id;
            record.parentId = d.parentId;
            // One byte is kept free, and the zeroed record supplies the terminating 0 in it.
            const QByteArray name = d.name.toUtf8().left(int(sizeof(record.name)) - 1);
            std::memcpy(record.name, name.constData(), std::size_t(name.size()));
            record.kind = d.top ? 9 : 0;
            records.push_back(record);
        }
    }
    return records;
}

// A command is stored for SentCommands and ReceivedCount only after the arguments, the session and
// the rights have been checked; a refused one leaves just a journal line. A result of 0 says that
// the server took the command, not that somebody received it.
int LoopbackService::CsSendData(const CsSession &session, uint16_t target, uint16_t code,
                                const void *data, uint16_t length)
{
    // Has to come before the rights check, which reads the first byte whenever the length is not
    // 0.
    if (!data && length)
        return -1;
    std::lock_guard lock(m_mutex);
    if (session.dropped)
        return ConnectionFailed;
    if (const int refusal = SendDataRefusal(session, code, data, length)) {
        m_journal << QStringLiteral("SendData from=%1 code=0x%2 refused")
                         .arg(session.userId)
                         .arg(code, 0, 16);
        return refusal;
    }
    SentCommand sent;
    sent.confId = session.confId;
    sent.fromUser = session.userId;
    sent.target = target;
    sent.code = code;
    sent.data = QByteArray(static_cast<const char *>(data), length);
    m_sent.push_back(sent);
    m_journal << QStringLiteral("SendData from=%1 to=%2 code=0x%3 length=%4")
                     .arg(session.userId)
                     .arg(target)
                     .arg(code, 0, 16)
                     .arg(length);
    // Made here and not in the task, because the data and the session belong to the caller and may
    // be gone when the task runs. The sender's id and the conference number are copied for the
    // same reason.
    const CsCommandEntry entry{CsCommand::Transmit, 0,
                               CsPayload::MakeTransmit(target, session.userId, code, data,
                                                       length)};
    const uint32_t confId = session.confId;
    const uint16_t from = session.userId;
    Post(0, [this, confId, from, target, entry] {
        std::lock_guard inner(m_mutex);
        // Target 0 is everybody, 1 the chair group (the clients logged in as the chair, kind 0);
        // a command to the sender himself (his own chat group) reaches him too.
        for (const auto &s : SessionsOf(confId)) {
            if ((s->userId != from || target == from) && Reaches(target, SessionParticipant(*s)))
                s->queue->Push(entry);
        }
    });
    return 0;
}

int LoopbackService::CsWriteConfData(const CsSession &session, uint16_t offset, uint16_t length,
                                     const void *data)
{
    // Checked here although RunStep checks the range too: the step runs after this call has
    // returned, so its failure could no longer reach the caller. The sum in std::size_t cannot
    // wrap, whatever the offset.
    if ((!data && length) || std::size_t(offset) + length > sizeof(ST_CONF_ROOM_DATA))
        return -1;
    std::lock_guard lock(m_mutex);
    ConfState *conf = FindConf(session.confId);
    if (!conf || session.dropped)
        return ConnectionFailed;
    m_journal << QStringLiteral("AccessConfData from=%1 offset=%2 length=%3")
                     .arg(session.userId)
                     .arg(offset)
                     .arg(length);
    // The write goes the way of a scripted one and is applied and announced by the same code.
    // RunStep only queues it, which is why it may be called under the lock. After the return,
    // ConfData may still show the old bytes for a moment.
    ScriptStep step = MakeStep(0, "confData");
    step.offset = offset;
    step.data = QByteArray(static_cast<const char *>(data), length);
    RunStep(session.confId, step);
    return 0;
}

int LoopbackService::CsWriteUserData(const CsSession &session, uint16_t userId, uint16_t offset,
                                     uint16_t length, const void *data)
{
    if (!data && length)
        return -1;
    std::lock_guard lock(m_mutex);
    ConfState *conf = FindConf(session.confId);
    if (!conf || session.dropped)
        return ConnectionFailed;
    // The write must end within the fixed block that each user has, and the user, who need not be
    // the writer, must be in the room. Data for somebody absent would wait there for whoever gets
    // the id next.
    if (std::size_t(offset) + length > std::tuple_size_v<UserData>
        || !PresentParticipant(session.confId, userId))
        return -1;
    // The first write to a user creates his block filled with zeros, so bytes not yet written read
    // as 0. A length of 0 creates nothing, but the user is told all the same.
    if (length)
        std::memcpy(conf->userData[userId].data() + offset, data, length);
    m_journal << QStringLiteral("WriteUserData from=%1 user=%2 offset=%3 length=%4")
                     .arg(session.userId)
                     .arg(userId)
                     .arg(offset)
                     .arg(length);
    // Told in turn with the commands the writer sends next.
    const uint32_t confId = session.confId;
    Post(0, [this, confId, userId] {
        std::lock_guard inner(m_mutex);
        for (const auto &s : SessionsOf(confId)) {
            if (s->userId == userId)
                s->queue->Push(CsCommandEntry{CsCommand::SelfRecordsChanged, userId, {}});
        }
    });
    return 0;
}

// The session has the new state at once, and the message follows from the service thread, so a
// user record read in between shows it already. This is only the client's own request or its
// withdrawal; the chair decides through CsAwardSpeak.
int LoopbackService::CsApplyFloor(CsSession &session, bool apply)
{
    std::lock_guard lock(m_mutex);
    if (session.dropped)
        return ConnectionFailed;
    session.floorState = apply ? 1 : 0;
    m_journal << QStringLiteral("ApplyFloor id=%1 apply=%2").arg(session.userId).arg(apply);
    PushFloorChange(session.confId, session.userId,
                    FloorEntry(session.userId, apply ? 1 : 0, 0, 0));
    return 0;
}

// The common gate of the requests that need role 2; 0 means go on. A dropped session hears of the
// connection first, whatever its role. The caller holds the lock, under which role and dropped
// change.
int LoopbackService::ChairRequestRefusal(const CsSession &session)
{
    if (session.dropped)
        return ConnectionFailed;
    return session.role != 2 ? NoRight : 0;
}

int LoopbackService::CsAwardSpeak(const CsSession &session, uint16_t userId, uint8_t status)
{
    std::lock_guard lock(m_mutex);
    if (const int refusal = ChairRequestRefusal(session))
        return refusal;
    ConfState *conf = FindConf(session.confId);
    if (!conf)
        return ConfNotFound;
    m_journal << QStringLiteral("AwardSpeak user=%1 status=%2").arg(userId).arg(status);
    // The user may be simulated or a logged-in client, so both lists are gone through. The state
    // is stored before the message is queued, so records read on its arrival already agree with
    // it.
    for (Participant &p : conf->def.participants) {
        if (p.userId == userId)
            p.floorState = status;
    }
    for (const auto &s : SessionsOf(session.confId)) {
        if (s->userId == userId)
            s->floorState = status;
    }
    // Taking the floor away sends second state 2 along, as the "releaseFloor" step does; otherwise
    // it is 0.
    PushFloorChange(session.confId, userId, FloorEntry(userId, status, status == 0 ? 2 : 0, 0));
    return 0;
}

// Only checks the request and writes the journal. The change itself is made by a "presenter" step:
// on is sent as state 2 with second state 0, off as state 0 with second state 2, the two pairs
// that RunStep acts on.
int LoopbackService::CsMakePresenter(const CsSession &session, uint16_t userId, uint8_t on)
{
    uint32_t confId = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const int refusal = ChairRequestRefusal(session))
            return refusal;
        if (!FindConf(session.confId))
            return ConfNotFound;
        m_journal << QStringLiteral("MakePresenter user=%1 on=%2").arg(userId).arg(on);
        confId = session.confId;
    }
    SetPresenter(confId, userId, on ? 2 : 0, on ? 0 : 2);
    return 0;
}

// Takes the password itself, unlike CsLogin, which gets a digest. A conference without a chair
// password cannot be claimed this way, not even with an empty one. A client that has the chair
// role already keeps it, so there may be more than one.
int LoopbackService::CsApplyChair(CsSession &session, const QByteArray &chairPassword)
{
    std::lock_guard lock(m_mutex);
    const ConfState *conf = FindConf(session.confId);
    if (!conf || session.dropped)
        return ConnectionFailed;
    if (conf->def.chairPassword.isEmpty() || chairPassword != conf->def.chairPassword) {
        m_journal << QStringLiteral("ApplyChair id=%1 refused").arg(session.userId);
        return WrongChairPassword;
    }
    session.role = 2;
    m_journal << QStringLiteral("ApplyChair id=%1 granted").arg(session.userId);
    PushRightsChange(session, kChairState);
    return 0;
}

int LoopbackService::CsGiveUpChair(CsSession &session)
{
    std::lock_guard lock(m_mutex);
    if (session.dropped || !FindConf(session.confId))
        return ConnectionFailed;
    // Only a chair has something to give back.
    if (session.role != 2)
        return 0;
    session.role = 0;
    m_journal << QStringLiteral("GiveUpChair id=%1").arg(session.userId);
    PushRightsChange(session, kParticipantState);
    return 0;
}

// A result of 0 means that the removal is under way, not that it is done: a client stays in the
// conference until it logs out on its own, and a simulated participant goes with the task that
// Leave queues. Removing oneself, or an id that nobody present has, answers -1.
int LoopbackService::CsRemoveUser(const CsSession &session, uint16_t userId)
{
    uint32_t confId = 0;
    {
        std::lock_guard lock(m_mutex);
        if (const int refusal = ChairRequestRefusal(session))
            return refusal;
        if (userId == session.userId)
            return -1;
        confId = session.confId;
        m_journal << QStringLiteral("RemoveUser user=%1").arg(userId);
        // A client hears that it was removed and leaves; a simulated participant just goes.
        for (const auto &s : SessionsOf(confId)) {
            if (s->userId == userId) {
                s->queue->Push(CsCommandEntry{CsCommand::RemovedFromConf, confId, {}});
                return 0;
            }
        }
        const ConfState *conf = FindConf(confId);
        const bool present = conf
            && std::any_of(conf->def.participants.begin(), conf->def.participants.end(),
                           [&](const Participant &p) { return p.userId == userId && p.present; });
        if (!present)
            return -1;
    }
    Leave(confId, userId);
    return 0;
}

void LoopbackService::PushFloorChange(uint32_t confId, uint16_t userId,
                                      const CsCommandEntry &entry)
{
    // A client whose own floor changed reads his participant record again first, so that the
    // floor change finds it as it now stands (his speak button shows it).
    Post(0, [this, confId, userId, entry] {
        // Both entries are pushed in one task under one lock, so no other message of the service
        // comes between them in the user's queue.
        std::lock_guard inner(m_mutex);
        for (const auto &s : SessionsOf(confId)) {
            if (s->userId == userId)
                s->queue->Push(CsCommandEntry{CsCommand::SelfRecordsChanged, userId, {}});
        }
        PushToConf(confId, entry);
    });
}

void LoopbackService::PushRightsChange(const CsSession &session, uint8_t state)
{
    // Everybody in the conference hears the new state byte, the client itself included: it
    // reads its log-in record again on it and finds its role there.
    CS_USER_RIGHT_BLOCK block{};
    block.userId = session.userId;
    block.state = state;
    const CsCommandEntry entry{CsCommand::UserRight, 0, CsPayload::MakeFixed(block)};
    const uint32_t confId = session.confId;
    Post(0, [this, confId, entry] {
        std::lock_guard inner(m_mutex);
        PushToConf(confId, entry);
    });
}

// DeliverIm considers the session from now on, but events reach it only once ImLogin has marked it
// as connected.
void LoopbackService::RegisterIm(const std::shared_ptr<ImSession> &session)
{
    std::lock_guard lock(m_mutex);
    m_imSessions.push_back(session);
}

// The order matters. The session first leaves the list, so that no new delivery picks it up, and
// then its section is taken, which a running delivery holds. A delivery that copied the list
// earlier finds no handler afterwards, so the caller may destroy the handler. The two locks are
// not held together, as a handler may call the service while its section is held.
void LoopbackService::UnregisterIm(const std::shared_ptr<ImSession> &session)
{
    {
        std::lock_guard lock(m_mutex);
        m_imSessions.erase(std::remove(m_imSessions.begin(), m_imSessions.end(), session),
                           m_imSessions.end());
    }
    // Waits for an event that is being delivered to it.
    XAutoMutex lock(&session->section);
    session->handler = nullptr;
    session->connected = false;
}

// Accepts a sign-in when a server has this IM address and port and the account's password fits. If
// a digest is given, the password argument is not looked at. The failures are not told apart: each
// answers 0.
int LoopbackService::ImLogin(ImSession &session, const QByteArray &password,
                             const QByteArray &preDigested)
{
    std::lock_guard lock(m_mutex);
    if (m_connectionDown)
        return 0;
    const bool serverKnown = std::any_of(m_servers.begin(), m_servers.end(), [&](const Server &s) {
        // An empty configured address means that this server offers no IM. Without the first test,
        // a session with an empty address could match it.
        return !s.imAddress.isEmpty() && s.imAddress == session.address && s.imPort == session.port;
    });
    auto account = std::find_if(m_accounts.begin(), m_accounts.end(),
                                [&](const Account &a) { return a.name == session.userName; });
    bool accepted = serverKnown && account != m_accounts.end();
    if (accepted) {
        accepted = preDigested.isEmpty() ? password == account->password
                                         : DigestMatches(preDigested, account->password);
    }
    session.connected = accepted;
    if (accepted) {
        // The same account signed in elsewhere before: that sign-in hears it and ends.
        std::vector<std::shared_ptr<ImSession>> earlier;
        for (const auto &other : m_imSessions) {
            if (other.get() != &session && other->connected && other->userName == session.userName)
                earlier.push_back(other);
        }
        if (!earlier.empty()) {
            m_journal << QStringLiteral("ImLogin user=%1 signs the earlier one out")
                             .arg(session.userName);
            // Posted, as m_mutex is held here and the handlers should not run under it. The
            // captured shared pointers keep the earlier sessions alive until then.
            Post(0, [earlier] {
                for (const auto &other : earlier) {
                    XAutoMutex lock(&other->section);
                    // Asked again because the session may have been unregistered or signed out
                    // since the task was queued. The flag is cleared after the event, so this is
                    // the last one the session gets unless it signs in again.
                    if (other->handler && other->connected)
                        other->handler->OnRepeatLogin();
                    other->connected = false;
                }
            });
        }
    }
    m_journal << QStringLiteral("ImLogin user=%1 %2")
                     .arg(session.userName, accepted ? QStringLiteral("connected")
                                                     : QStringLiteral("refused"));
    return accepted ? 1 : 0;
}

// Fetches and clears the code in one step under the lock, so a prepared refusal hits a single web
// call even if two arrive together.
int LoopbackService::TakeWebRefusal()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_webRefusal, 0);
}

// Reads the two values from a query such as "userName=u1&userPassword=" followed by the digest.
// They are taken as they stand, without percent decoding. Parts without "=" are skipped, and of a
// repeated key the last one counts. The account is written only on success.
int LoopbackService::WebLogin(const QString &query, Account &account)
{
    QString name;
    QByteArray digest;
    for (const QString &pair : query.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = pair.left(eq);
        if (key == QLatin1String("userName"))
            name = pair.mid(eq + 1);
        else if (key == QLatin1String("userPassword"))
            digest = pair.mid(eq + 1).toLatin1();
    }
    std::lock_guard lock(m_mutex);
    auto it = std::find_if(m_accounts.begin(), m_accounts.end(),
                           [&](const Account &a) { return a.name == name; });
    if (it == m_accounts.end())
        return UnknownAccount;
    if (!DigestMatches(digest, it->password))
        return WrongPassword;
    account = *it;
    m_journal << QStringLiteral("WebLogin user=%1").arg(name);
    return 0;
}

std::vector<ST_WEB_CONF_INFO> LoopbackService::WebConfList() const
{
    std::lock_guard lock(m_mutex);
    std::vector<ST_WEB_CONF_INFO> list;
    for (const auto &[id, conf] : m_confs) {
        auto info = std::make_unique<ST_WEB_CONF_INFO>();
        std::memset(info.get(), 0, sizeof(ST_WEB_CONF_INFO));
        info->confId = id;
        RecordText::SetWide(info->confName, conf.def.name);
        RecordText::SetWide(info->confPwd, QString::fromUtf8(conf.def.password));
        RecordText::SetWide(info->chairPwd, QString::fromUtf8(conf.def.chairPassword));
        // Not stored anywhere: a conference counts as public when it has no password. Clearing the
        // password is what makes it public.
        info->isPublic = conf.def.password.isEmpty() ? 1 : 0;
        info->isOnOff = 1;
        info->confType = conf.def.webKind;
        RecordText::SetWide(info->startTime, conf.def.startTime);
        RecordText::SetWide(info->endTime, conf.def.endTime);
        RecordText::SetNarrow(info->plan, conf.def.plan);
        RecordText::SetWide(info->beginTime, conf.def.beginTime);
        RecordText::SetWide(info->overTime, conf.def.overTime);
        RecordText::SetWide(info->confDesc, conf.def.description);
        info->maxUserCount = conf.def.maxUserCount;
        info->onlineCount = uint32_t(PresentCount(conf) + LiveSessionCount(id));
        list.push_back(*info);
    }
    return list;
}

std::vector<ST_WEB_CONTACT> LoopbackService::WebContacts() const
{
    std::lock_guard lock(m_mutex);
    std::vector<ST_WEB_CONTACT> list;
    for (const Account &account : m_accounts) {
        ST_WEB_CONTACT contact{};
        contact.contactId = account.webId;
        RecordText::SetNarrow(contact.account, account.name.toUtf8());
        RecordText::SetWide(contact.displayName, account.displayName);
        contact.state = 1;
        list.push_back(contact);
    }
    return list;
}

// Members are kept as web ids, and the name is looked up among the accounts; an id without an
// account yields a member with an empty name. Somebody listed only as an administrator does not
// appear, since the loop goes over the member list.
std::vector<ST_WEB_CONF_MEMBER> LoopbackService::WebMembers(uint32_t confId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<ST_WEB_CONF_MEMBER> list;
    const ConfState *conf = FindConf(confId);
    if (!conf)
        return list;
    for (uint32_t id : conf->def.memberWebIds) {
        ST_WEB_CONF_MEMBER member{};
        member.userId = id;
        for (const Account &account : m_accounts) {
            if (account.webId == id)
                RecordText::SetWide(member.displayName, account.displayName);
        }
        const auto &admins = conf->def.adminWebIds;
        member.isAdmin = std::find(admins.begin(), admins.end(), id) != admins.end() ? 1 : 0;
        list.push_back(member);
    }
    return list;
}

uint32_t LoopbackService::WebCreateConf(const Conference &conference)
{
    std::lock_guard lock(m_mutex);
    uint32_t id = 10001;
    // The map is ordered by number, so its last key is the highest. New numbers start at 10001: if
    // 5 is the highest so far, the result is 10001, and after 20000 it is 20001.
    if (!m_confs.empty())
        id = std::max(id, m_confs.rbegin()->first + 1);
    ConfState state;
    state.def = conference;
    // Overwrites whatever id the caller's record has, so that the definition and the key of the
    // map agree.
    state.def.id = id;
    m_confs[id] = std::move(state);
    m_journal << QStringLiteral("WebCreateConf id=%1").arg(id);
    return id;
}

// Copies single fields and not the whole definition, because participants, scripts and member
// lists are not part of the request and have to survive it. Without booking, the times, plan and
// description stay as they were. Clients in the conference are not told.
bool LoopbackService::WebModifyConf(const Conference &conference, bool booking)
{
    std::lock_guard lock(m_mutex);
    ConfState *conf = FindConf(conference.id);
    if (!conf)
        return false;
    conf->def.name = conference.name;
    conf->def.password = conference.password;
    conf->def.chairPassword = conference.chairPassword;
    conf->def.maxUserCount = conference.maxUserCount;
    if (booking) {
        conf->def.webKind = conference.webKind;
        conf->def.startTime = conference.startTime;
        conf->def.endTime = conference.endTime;
        conf->def.plan = conference.plan;
        conf->def.beginTime = conference.beginTime;
        conf->def.overTime = conference.overTime;
        conf->def.description = conference.description;
    }
    m_journal << QStringLiteral("WebModifyConf id=%1").arg(conference.id);
    return true;
}

// Changes only the caller's object and takes no lock; WebCreateConf or WebModifyConf has to store
// the result. Fields that the query does not name keep their values, and unknown keys are ignored.
// Pairs are applied in their order, so a later one wins over an earlier one.
void LoopbackService::ApplyBookingQuery(Conference &conference, const QByteArray &query)
{
    // Split before decoding, so an encoded "%26" inside a value stays part of it and does not
    // begin a new pair.
    for (const QByteArray &pair : query.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = pair.left(eq);
        QByteArray raw = pair.mid(eq + 1);
        // Has to come before the percent decoding, so that an encoded plus survives: "a+b%2Bc"
        // becomes "a b+c".
        raw.replace('+', ' ');
        const QByteArray value = QByteArray::fromPercentEncoding(raw);
        const QString text = QString::fromUtf8(value);
        if (key == "confName")
            conference.name = text;
        else if (key == "confPwd")
            conference.password = value;
        else if (key == "chairPwd")
            conference.chairPassword = value;
        else if (key == "maxUserCount")
            conference.maxUserCount = value.toUInt();
        else if (key == "isReservedConf")
            conference.webKind = value == "2" ? 2 : 1;
        else if (key == "startTime")
            conference.startTime = text;
        else if (key == "endTime")
            conference.endTime = text;
        else if (key == "plan")
            conference.plan = value;
        else if (key == "beginTime")
            conference.beginTime = text;
        else if (key == "overTime")
            conference.overTime = text;
        else if (key == "confDesc")
            conference.description = text;
        else if (key == "isPublic" && value != "0")
            conference.password.clear();
    }
}

// A request starts in state 1 and keeps it until WebContactAction puts the answer there.
void LoopbackService::AddContactRequest(uint32_t toWebId, uint32_t fromWebId, uint8_t direction)
{
    std::lock_guard lock(m_mutex);
    m_contactRequests.push_back({toWebId, fromWebId, direction, 1});
}

// Lists the requests addressed to this web id, with the sender as the contact. A sender who has no
// account is still listed, with an empty name and sort key.
std::vector<ST_WEB_FRIEND> LoopbackService::WebFriends(uint32_t webId) const
{
    std::lock_guard lock(m_mutex);
    std::vector<ST_WEB_FRIEND> list;
    for (const ContactRequest &request : m_contactRequests) {
        if (request.toWebId != webId)
            continue;
        ST_WEB_FRIEND record{};
        record.contactId = request.fromWebId;
        record.state = request.state;
        record.direction = request.direction;
        for (const Account &account : m_accounts) {
            if (account.webId == request.fromWebId) {
                RecordText::SetWide(record.displayName, account.displayName);
                RecordText::SetNarrow(record.sortKey, account.name.toUtf8());
            }
        }
        list.push_back(record);
    }
    return list;
}

// Here webId is the one who was asked and contactId the one who asked. 0 means that the request
// was found and its state replaced by the answer, 1 that there is none. The journal line is
// written in both cases.
int LoopbackService::WebContactAction(uint32_t webId, uint32_t contactId, int answer,
                                      uint8_t direction)
{
    std::lock_guard lock(m_mutex);
    m_journal << QStringLiteral("WebContactAction contact=%1 answer=%2 direction=%3")
                     .arg(contactId)
                     .arg(answer)
                     .arg(direction);
    for (ContactRequest &request : m_contactRequests) {
        if (request.toWebId == webId && request.fromWebId == contactId) {
            request.state = uint8_t(answer);
            return 0;
        }
    }
    return 1;
}

// Refused while a client is logged in, so no live session is left with a number that no longer
// exists. Simulated participants do not hold it back. Steps still queued for the conference find
// nothing and end.
bool LoopbackService::WebCancelConf(uint32_t confId)
{
    std::lock_guard lock(m_mutex);
    if (!FindConf(confId) || LiveSessionCount(confId) != 0)
        return false;
    m_confs.erase(confId);
    m_journal << QStringLiteral("WebCancelConf id=%1").arg(confId);
    return true;
}

// Replaces one of the two lists as a whole, so an empty vector clears it. The other list is not
// adjusted.
bool LoopbackService::WebSetMembers(uint32_t confId, const std::vector<uint32_t> &ids,
                                    bool admins)
{
    std::lock_guard lock(m_mutex);
    ConfState *conf = FindConf(confId);
    if (!conf)
        return false;
    (admins ? conf->def.adminWebIds : conf->def.memberWebIds) = ids;
    return true;
}

// ---- The chair's conference switches and the roll call -------------------------------------

namespace {

bool MaySetSwitches(const Participant &self, uint8_t role)
{
    return role == 2 || self.kind == 0 || self.kind == 5;
}

} // namespace

// The common part of the two switches. The byte to set is given as a member pointer, because the
// conference itself is found only under the lock. What is stored is 0 or 1, whatever number the
// request had, and the clients get the command from the service thread afterwards, the one that
// asked included.
int LoopbackService::SetConfSwitch(const CsSession &session, uint8_t ConfState::*field, bool on,
                                   CsCommand::Code command, uint32_t commandValue,
                                   const QString &journal)
{
    std::lock_guard lock(m_mutex);
    ConfState *conf = FindConf(session.confId);
    if (!conf || session.dropped)
        return ConnectionFailed;
    if (!MaySetSwitches(SessionParticipant(session), session.role))
        return -1;
    conf->*field = on ? 1 : 0;
    m_journal << journal;
    const uint32_t confId = session.confId;
    Post(0, [this, confId, command, commandValue] {
        std::lock_guard inner(m_mutex);
        PushToConf(confId, CsCommandEntry{command, commandValue, {}});
    });
    return 0;
}

int LoopbackService::CsSetLock(const CsSession &session, uint32_t value)
{
    // The clients read the lock from their log-in record again.
    return SetConfSwitch(session, &ConfState::lock, value != 0, CsCommand::ConfDataRefresh, 0,
                         QStringLiteral("SetLock from=%1 value=%2").arg(session.userId).arg(value));
}

// A mode other than 0 counts as on: mode 3 stores 1 and sends 1, so the log-in record and the
// message agree. Unlike with the lock, the new value travels in the message.
int LoopbackService::CsSetMode(const CsSession &session, uint8_t mode)
{
    return SetConfSwitch(session, &ConfState::mode, mode != 0, CsCommand::DocToolsFlag,
                         mode != 0 ? 1 : 0,
                         QStringLiteral("SetMode from=%1 mode=%2").arg(session.userId).arg(mode));
}

// The conference remembers whom its roll calls have found, so somebody who has left is still
// listed, as absent. If 8 and 16 are there at the first call and 16 is gone at the second, the
// second lists 8 as present and 16 as not. Somebody who came and went between two calls does not
// appear.
std::vector<ST_ROLLCALL_ITEM> LoopbackService::RollCall(uint32_t confId)
{
    // Read before the lock is taken, since UserRecords takes it itself.
    const std::vector<ST_USER_ITEM_DEPT> present = UserRecords(confId);
    std::lock_guard lock(m_mutex);
    std::vector<ST_ROLLCALL_ITEM> items;
    ConfState *conf = FindConf(confId);
    if (!conf)
        return items;
    // Replaces the older record of the same id, so the name and kind listed are those last seen.
    for (const ST_USER_ITEM_DEPT &user : present)
        conf->members[uint16_t(user.userId)] = user;
    for (const auto &[userId, user] : conf->members) {
        // Anonymous participants are no members: the client adds those in the room itself.
        if (user.secondId >= kFirstAnonymousGuestId)
            continue;
        ST_ROLLCALL_ITEM item{};
        item.memberId = user.secondId;
        std::memcpy(item.name, user.name, sizeof(item.name));
        std::memcpy(item.displayName, user.name, sizeof(item.displayName));
        item.kind = user.kind;
        // The id is copied into the lambda under a new name, because before C++20 a structured
        // binding cannot be captured directly.
        item.present = std::any_of(present.begin(), present.end(),
                                   [id = userId](const ST_USER_ITEM_DEPT &u) {
                                       return u.userId == id;
                                   })
            ? 1
            : 0;
        items.push_back(item);
    }
    m_journal << QStringLiteral("RollCall conf=%1 members=%2").arg(confId).arg(items.size());
    return items;
}
