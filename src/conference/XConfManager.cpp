/*
 * Keeps this client's session with the conference server: it logs in, holds local copies of the
 * log-in record and the shared conference data, and forwards requests to the library object. A
 * log-in has two halves: FetchConfLogin talks to the server and gathers the answers in a
 * ConfLoginRecord, and ApplyConfLogin moves them into the members, in an order the later steps
 * depend on. The participant queries go through the users-and-rights object that a successful
 * log-in brings, and give 0, null or an empty result without it. Pending media requests live in a
 * separate map under their own lock.
 */
#include "conference/XConfManager.h"

#include "conference/ConfParams.h"
#include "conference/ConfText.h"
#include "conference/IConfManagerOwner.h"

#include "interfaces/CsCommandQueue.h"
#include "interfaces/ICsHandler.h"
#include "interfaces/IUserHandler.h"
#include "interfaces/RecordText.h"

#include "foundation/AppSettings.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/Md5Hex.h"
#include "foundation/TextConvert.h"
#include "foundation/XAutoMutex.h"

#include "platform/Profile.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kTextConnectFailed1 = 1864;
constexpr int kTextConnectFailed2 = 1867;
constexpr int kTextConnectFailed = 1870;
constexpr int kTextOtherVersion = 1861;
constexpr int kTextSpeakerLimit = 2245;
constexpr int kTextCaption = 1;
constexpr int kTextNoRight = 11339;
// The one log-in result for which the library is asked for a further detail value.
constexpr int kLoginRefusedForNow = 0x1000;
// Room for this many more participants than counted when the list is read.
constexpr int kServerListSlack = 8;
constexpr uint16_t kSelfUserDataBytes = 32;
constexpr uint16_t kUserDataBytes = 10;
// Longest marquee text in bytes; the length byte in front of it is not counted.
constexpr int kMarqueeMax = 241;
constexpr int kNameChars = 64;

// The client id in the memory layout of a Windows GUID (first three fields little-endian).
ST_CLIENT_ID ClientId()
{
    // A data1 of 0x11223344 is stored as the bytes 44 33 22 11, whatever the byte order of the
    // machine; the last eight bytes are a plain byte sequence and are copied unchanged.
    ST_CLIENT_ID id{};
    const QUuid &uuid = g_AppInfo.clientGuid;
    qToLittleEndian<uint32_t>(uuid.data1, id.bytes);
    qToLittleEndian<uint16_t>(uuid.data2, id.bytes + 4);
    qToLittleEndian<uint16_t>(uuid.data3, id.bytes + 6);
    std::memcpy(id.bytes + 8, uuid.data4, 8);
    return id;
}

// Ends at the first zero byte or at the buffer's size, so a buffer filled to its last byte without
// a terminator is not read past its end.
QByteArray BoundedText(const char *text, std::size_t size)
{
    return QByteArray(text, qsizetype(strnlen(text, size)));
}

} // namespace

XConfManager::XConfManager(IConfManagerOwner *owner)
    : m_pOwner(owner)
    , m_pCsManager(CreateModuleObject<ICsManager>())
{
    Init();
}

// Takes over a ready library object instead of creating one; an empty one is accepted, and the
// requests then answer -1 or do nothing.
XConfManager::XConfManager(ModuleObject<ICsManager> csManager, IConfManagerOwner *owner)
    : m_pOwner(owner)
    , m_pCsManager(std::move(csManager))
{
    Init();
}

void XConfManager::Init()
{
    // Both records exist from here on, which is why the getters below read them without a null
    // check. Before a log-in they give zeros, for example user id 0.
    m_pLoginInfo = std::make_unique<ST_CONF_LOGIN_INFO>();
    m_pRoomData = std::make_unique<ST_CONF_ROOM_DATA>();
    std::memset(m_pLoginInfo.get(), 0, sizeof(ST_CONF_LOGIN_INFO));
    std::memset(m_pRoomData.get(), 0, sizeof(ST_CONF_ROOM_DATA));
    // Shared flag that the destructor sets to false; whoever keeps a copy of the pointer can tell
    // that this object is gone.
    m_pAlive = std::make_shared<bool>(true);
    if (!m_pCsManager)
        QV_LOG_WARN("the conference-server library gave no object");
}

XConfManager::~XConfManager()
{
    *m_pAlive = false;
    // The rotations may hold the users-and-rights object: they go before the library object.
    m_pVideoCycle.reset();
    m_pAutoCycle.reset();
    // The queue and the users-and-rights object both came from the library object, so they are let
    // go before it is released.
    m_pQueue = nullptr;
    m_pUserManager = nullptr;
    m_pCsManager.Reset();
}

void XConfManager::SetCsHandler(ICsHandler *handler)
{
    // Kept here as well as in the library, because SetUserRight and IsValidMediaId call the
    // handler directly.
    m_pCsHandler = handler;
    if (m_pCsManager)
        m_pCsManager->SetHandler(handler);
}

void XConfManager::SetRightsHandler(IUserHandler *handler)
{
    m_pUserHandler = handler;
    if (m_pUserManager)
        m_pUserManager->SetHandler(handler);
}

// Takes ownership of both rotations. They have to be set before ApplyConfLogin, which fills one of
// them with the participants; either may be null.
void XConfManager::SetVideoRotations(std::unique_ptr<IVideoRotation> plain,
                                     std::unique_ptr<IVideoRotation> automatic)
{
    m_pVideoCycle = std::move(plain);
    m_pAutoCycle = std::move(automatic);
}

// ---- Log-in ----------------------------------------------------------------------------------

void XConfManager::FetchConnection(const QByteArray &server, uint16_t port,
                                   ConfLoginRecord &record) const
{
    if (!m_pCsManager)
        return;
    // Set before Connect, so that the texts of this exchange are already in the process-wide text
    // mode.
    m_pCsManager->SetTextEncoding(uint8_t(CTextConvert::TextModeValue()));
    char serverVersion[ICsManager::kConnectTextSize] = {};
    char updateUrl[ICsManager::kConnectTextSize] = {};
    char updateDigest[ICsManager::kConnectTextSize] = {};
    // Points to the library's own array after the call; the entries are copied into the record
    // below.
    const ST_UPDATE_SERVER *servers = nullptr;
    const QByteArray version = g_AppInfo.szVersion;
    const int result = m_pCsManager->Connect(ClientId(), server.constData(), port,
                                             version.constData(), serverVersion, updateUrl,
                                             updateDigest, &servers);
    // Marks the record as holding real answers; TakeConnection ignores a record without this mark.
    record.connectAsked = true;
    record.serverVersion = BoundedText(serverVersion, sizeof(serverVersion));
    record.updateUrl = BoundedText(updateUrl, sizeof(updateUrl));
    record.updateDigest = BoundedText(updateDigest, sizeof(updateDigest));
    // A positive result is the number of update servers, not an error code.
    if (result > 0) {
        record.serverCount = result;
        if (servers)
            record.updateServers.assign(servers, servers + result);
    }
    record.otherVersion = result >= 0 && record.serverVersion != version;
    // A negative result is kept, a version mismatch becomes -4 and all else 0. A result of 3 with
    // equal versions gives 0, with different versions -4, and the count 3 is stored in both cases.
    record.connectResult = result < 0 ? result : record.otherVersion ? -4 : 0;
}

void XConfManager::TakeConnection(const ConfLoginRecord &record)
{
    // Without a library object nothing was asked, and the values of an earlier connection stay.
    if (!record.connectAsked)
        return;
    m_serverVersion = record.serverVersion;
    m_updateUrl = record.updateUrl;
    m_updateDigest = record.updateDigest;
    m_updateServers = record.updateServers;
    if (record.serverCount > 0)
        m_nServerCount = record.serverCount;
}

// Asks for the connection and takes over the answers in one call. Returns 0 or a negative code,
// and message is non-empty only for a negative one.
int XConfManager::ConnectCS(const QByteArray &server, QString &message, uint16_t port)
{
    message.clear();
    if (!m_pCsManager) {
        message = GetLangString(kTextConnectFailed1);
        return -1;
    }
    ConfLoginRecord record;
    FetchConnection(server, port, record);
    TakeConnection(record);
    const int result = record.connectResult;
    if (record.otherVersion) {
        message = GetLangString(kTextOtherVersion);
        QV_LOG_WARN("%s", message.toUtf8().constData());
    } else if (result < 0) {
        // The -4 of a version mismatch was dealt with above, so the last text covers the remaining
        // negative results.
        const int textId = result == -1   ? kTextConnectFailed1
                           : result == -2 ? kTextConnectFailed2
                                          : kTextConnectFailed;
        message = GetLangString(textId);
        QV_LOG_WARN("%s", message.toUtf8().constData());
    }
    return result;
}

// Runs both halves of the log-in one after the other and returns what ApplyConfLogin makes of
// them.
int XConfManager::LoginConf(const QByteArray &server, uint16_t port, uint32_t confId,
                            const QByteArray &userName, const QByteArray &password,
                            uint16_t *detail, uint8_t role, uint8_t continueFlag)
{
    ConfLoginRecord record = FetchConfLogin(server, port, confId, userName, password, role,
                                            continueFlag, PreDigestedPassword());
    // Read before the record is moved away below. For other results the caller's value is left as
    // it was.
    if (detail && record.result == kLoginRefusedForNow)
        *detail = record.detail;
    return ApplyConfLogin(std::move(record));
}

// Changes no member: everything learned goes into the returned record, and the object's state
// follows only when ApplyConfLogin gets it. The library's session, however, is already replaced
// once Login has been called.
ConfLoginRecord XConfManager::FetchConfLogin(const QByteArray &server, uint16_t port,
                                             uint32_t confId, const QByteArray &userName,
                                             const QByteArray &password, uint8_t role,
                                             uint8_t continueFlag,
                                             const QByteArray &preDigested) const
{
    ConfLoginRecord record;
    if (!m_pCsManager)
        return record;
    FetchConnection(server, port, record);
    if (record.otherVersion)
        QV_LOG_WARN("the conference server runs version %s", record.serverVersion.constData());
    else if (record.connectResult < 0)
        QV_LOG_WARN("the conference server cannot be reached: %d", record.connectResult);
    // A failed connection or a version mismatch ends the log-in here, unless a non-zero
    // continueFlag asks to go on regardless.
    if (record.connectResult < 0 && continueFlag == 0) {
        record.result = record.connectResult;
        return record;
    }

    // The server is given a digest, never the plain password; a digest supplied by the owner takes
    // precedence over the password argument.
    const QByteArray digest = preDigested.isEmpty() ? MD5HexString(password) : preDigested;
    // A new log-in replaces the library's session: the old queue is not drained any more.
    record.sessionReplaced = true;
    record.result = m_pCsManager->Login(server.constData(), port, confId, userName.constData(),
                                        digest.constData(), role);
    if (record.result == kLoginRefusedForNow) {
        record.detail = m_pCsManager->Slot20();
        return record;
    }
    // The session objects below are asked for only after a log-in that gave 0.
    if (record.result != 0)
        return record;
    record.userManager = m_pCsManager->GetUserManager();
    record.confInfo = m_pCsManager->GetConfInfo();
    m_pCsManager->GetConfRecord(&record.loginInfo);
    return record;
}

// Empty without an owner, which makes FetchConfLogin digest the password itself.
QByteArray XConfManager::PreDigestedPassword() const
{
    return m_pOwner ? m_pOwner->GetPreDigestedPassword() : QByteArray();
}

// Takes over a fetched record and returns 0 when the session is ready, the log-in's own result
// when that failed, and -1 without a library object or when the own user record cannot be found.
int XConfManager::ApplyConfLogin(ConfLoginRecord record)
{
    TakeConnection(record);
    // Done before the result is looked at: a refused log-in has replaced the library's session
    // too, so the old queue must not be used after it.
    if (record.sessionReplaced)
        m_pQueue = nullptr;
    if (!m_pCsManager)
        return -1;
    if (record.result != 0)
        return record.result;

    // Comes first, because GetServerList, QueryRightsSlot4 and the two look-ups of the own user
    // below all go through it.
    m_pUserManager = record.userManager;

    const bool automatic = m_pOwner && m_pOwner->GetAutoCycleSwitch() != 0;
    // Only the rotation matching the owner's switch is filled; without an owner that is the plain
    // one.
    IVideoRotation *rotation = automatic ? m_pAutoCycle.get() : m_pVideoCycle.get();
    if (rotation && m_pUserManager) {
        // The interval is multiplied by 1000 on the way, so a setting of 5 is passed as 5000.
        rotation->SetUserManager(m_pUserManager, g_AppInfo.nCycleInterval * 1000);
        for (const ST_USER_ITEM_DEPT &user : GetServerList())
            rotation->AddUser(user.userId);
    }

    // May be null; the limits and flags that depend on it are then skipped or read as not set.
    m_pConfInfo = record.confInfo;
    if (m_pConfInfo) {
        CopyConfParams();
        const QString ini = CConfigManger::Instance().GetClientIniPath();
        Profile::WritePrivateProfileString(QStringLiteral("appinfo"),
                                           QStringLiteral("wMaxOpenDocs"),
                                           QString::number(m_pConfInfo->maxOpenDocs), ini);
        Profile::WritePrivateProfileString(QStringLiteral("appinfo"),
                                           QStringLiteral("wMaxWBPages"),
                                           QString::number(m_pConfInfo->maxWbPages), ini);
        QV_LOG_INFO("maxOpenDocs=%d maxWBPages=%d", m_pConfInfo->maxOpenDocs,
                    m_pConfInfo->maxWbPages);
    }

    *m_pLoginInfo = record.loginInfo;
    g_ConfParams.docToolsFlag = m_pLoginInfo->docToolsFlag;
    // HasInfoFlag4 reads m_pConfInfo, so this has to stay below its assignment.
    g_ConfParams.infoFlag4 = HasInfoFlag4();
    *m_pRoomData = m_pLoginInfo->roomData;

    // Only a participant count of exactly 1 lets this client write the conference's starting
    // switches; with more present, the shared values are left alone.
    if (QueryRightsSlot4() == 1)
        WriteFirstParticipantDefaults();

    // Valid only now that the fetched log-in record has been copied into m_pLoginInfo.
    const uint16_t selfId = GetSelfUserId();
    const uint8_t zeros[kSelfUserDataBytes] = {};
    // Clears the first 32 bytes of the own user data on the server, so nothing from an earlier
    // session stays in them.
    m_pCsManager->WriteUserData(selfId, 0, kSelfUserDataBytes, zeros, 1);

    // Without the own record the log-in counts as failed, and the queue stays null because it is
    // taken only at the end.
    m_pSelfUser = CallRightsSlot12(selfId, 1);
    if (!m_pSelfUser)
        return -1;
    m_pSelfRights = CallRightsSlot14(selfId);

    // A sharing of the own screen left over from an earlier connection.
    if (m_pRoomData->screenSharerId == selfId)
        m_pCsManager->AccessConfData(0, 6, zeros, 0);

    // Taken last, so a non-null queue means that all steps above went through.
    m_pQueue = m_pCsManager->GetCommandQueue();
    return 0;
}

// Only the queue is dropped here. The log-in record, the shared data and the participant objects
// stay, so the getters go on answering with the last session's values.
void XConfManager::Logout()
{
    if (m_pCsManager)
        m_pCsManager->Logout();
    m_pQueue = nullptr;
}

// The caller must have checked that m_pConfInfo is not null.
void XConfManager::CopyConfParams()
{
    const ST_CONF_INFO &info = *m_pConfInfo;
    g_ConfParams.layoutKind = info.value0;
    g_ConfParams.layoutFlag = info.value2;
    g_ConfParams.maxBitrate = info.maxBitrate;
    g_ConfParams.maxBroadcastVideos = info.maxBroadcastVideos;
    g_ConfParams.maxChannels = info.maxChannels;
    g_ConfParams.value8 = info.value8;
    g_ConfParams.value9 = info.value9;
    g_ConfParams.maxFrameWidth = info.maxFrameWidth;
    g_ConfParams.maxFrameHeight = info.maxFrameHeight;
    g_ConfParams.value14 = info.value14;
    g_ConfParams.maxSpeakers = info.maxSpeakers;
    // Two more than the conference's own maximum: 8 becomes 10. The ini file gets the plain
    // number.
    g_ConfParams.maxOpenDocs = uint16_t(info.maxOpenDocs + 2);
}

void XConfManager::WriteFirstParticipantDefaults()
{
    if (!m_pConfInfo)
        return;
    const uint8_t flags22 = m_pConfInfo->flags22;
    const uint8_t flags23 = m_pConfInfo->flags23;
    // Takes bit 1 of flags23, the same bit that IsRecordingAllowed tests, so the switch starts on
    // only where it can take effect.
    SetConfByte270((flags23 >> 1) & 1);
    SetConfByte272(m_pConfInfo->flags25 & 1);
    const bool rights1 = (flags23 & 1) != 0;
    // True when the top bit of the byte is set.
    const bool rights0 = flags22 >= 128;
    // Packs the two rights as HasConfBit0 and HasConfBit1 read them: flags22 of 0x80 with bit 0 of
    // flags23 set gives 3, and without that bit 1.
    SetConfByte271(uint8_t((rights1 ? 2 : 0) | (rights0 ? 1 : 0)));
}

// ---- Floor and rights ------------------------------------------------------------------------

bool XConfManager::SpeakerLimitReached() const
{
    // Reaching the maximum already counts: with a limit of 4, the fourth speaker makes this true.
    // Before a log-in there is no limit to compare with, and the answer is false.
    return m_pUserManager && m_pConfInfo && SpeakerCount() >= m_pConfInfo->maxSpeakers;
}

void XConfManager::ShowSpeakerLimit() const
{
    const int maximum = m_pConfInfo ? m_pConfInfo->maxSpeakers : 0;
    ShowMessage(ConfText::Format(GetLangString(kTextSpeakerLimit), maximum), 0, 0);
}

// Hands the result back unchanged, so it can be wrapped around a request; only a missing right
// leads to a message.
int XConfManager::TellRefusal(int result) const
{
    if (result == CsResult::NoRight) {
        QV_LOG_WARN("the server refused a request for the own role");
        ShowMessage(GetLangString(kTextNoRight), 0, 0);
    }
    return result;
}

// Without an owner the text goes to the log and the answer is 0.
int XConfManager::ShowMessage(const QString &text, unsigned countdown, unsigned kind) const
{
    if (!m_pOwner) {
        QV_LOG_WARN("no room to show: %s", text.toUtf8().constData());
        return 0;
    }
    return m_pOwner->ShowConfMessage(GetLangString(kTextCaption), text, countdown, kind);
}

// Switches the own floor state: sends 1 when it is 0, otherwise 0. The speaker limit is checked
// only in the first case, so giving up the floor works in a full conference too.
void XConfManager::ConfirmAndSend()
{
    if (!m_pCsManager)
        return;
    const uint8_t floor = IsUserFlag79Set();
    if (floor == 0 && SpeakerLimitReached()) {
        ShowSpeakerLimit();
        return;
    }
    m_pCsManager->Slot12(floor == 0 ? 1 : 0);
}

int XConfManager::AwardSpeek(uint16_t mediaId, uint8_t status)
{
    if (!m_pCsManager)
        return -1;
    // Only status 2 is held back by the limit; the other values are sent even when it is reached.
    if (status == 2 && SpeakerLimitReached()) {
        ShowSpeakerLimit();
        return -1;
    }
    // Clears the low three bits, turning a media id into its user's id: 0x100B becomes 0x1008.
    const uint16_t userId = mediaId & 0xFFF8;
    const int result = TellRefusal(m_pCsManager->AwardSpeak(userId, status));
    QV_LOG_INFO("AwardSpeek  UserID= %d Status=%d result=%d", userId, status, result);
    return result;
}

void XConfManager::AwardAllSpeakers()
{
    if (!m_pUserManager)
        return;
    // The ids are collected first and the requests sent after the walk, so neither a request nor a
    // refusal message happens inside the visitor.
    std::vector<uint16_t> speakers;
    m_pUserManager->Slot6([&speakers](ST_USER_ITEM_DEPT *user, int &) {
        // Records with byte80 equal to 2 or kind 0 or 5 are passed over, even if their floor state
        // would match.
        if (!user || user->byte80 == 2 || user->kind == 0 || user->kind == 5)
            return;
        if (user->floorState == 1 || user->floorState == 2)
            speakers.push_back(user->userId);
    });
    // A refusal is told once: the others would be refused alike.
    for (uint16_t userId : speakers) {
        if (AwardSpeek(userId, 0) == CsResult::NoRight)
            break;
    }
}

// Chooses by the own record: Slot10 when byte80 is non-zero, Slot9 when it is 0 or there is no own
// record yet.
int XConfManager::CallCsSlot9or10()
{
    if (!m_pCsManager)
        return -1;
    return m_pSelfUser && m_pSelfUser->byte80 != 0 ? m_pCsManager->Slot10()
                                                   : m_pCsManager->Slot9();
}

int XConfManager::CallCsSlot11(uint16_t userId, uint8_t on)
{
    return m_pCsManager ? TellRefusal(m_pCsManager->Slot11(userId, on)) : -1;
}

int XConfManager::CallCsSlot22(uint16_t mediaId, uint8_t on)
{
    return m_pCsManager ? TellRefusal(m_pCsManager->Slot22(mediaId, on)) : -1;
}

// Unlike the two calls above, a refusal here is returned without a message to the user.
int XConfManager::CallCsSlot30(uint16_t userId, uint8_t on)
{
    return m_pCsManager ? m_pCsManager->Slot30(userId, on) : -1;
}

// Changes no right itself: it has the handler open the source in the given window, with 123 for a
// set flag and 0 otherwise. Media id 0 is ignored.
void XConfManager::SetUserRight(uint16_t mediaId, uint8_t flag, void *videoWindow)
{
    if (mediaId == 0 || !m_pCsHandler)
        return;
    m_pCsHandler->OpenSourceInWindow(mediaId, 0, flag ? 123 : 0, videoWindow);
}

// Opens or closes a media source and returns no verdict on the id. Closing and the own sources are
// answered at once through the handler; another participant's source is requested from the server
// and noted as pending.
void XConfManager::IsValidMediaId(uint16_t mediaId, uint8_t open)
{
    if (mediaId == 0)
        return;
    if (!open) {
        if (m_pCsHandler)
            m_pCsHandler->OnUserStateNotify(mediaId, 0, 0);
        return;
    }
    const uint16_t selfId = GetSelfUserId();
    // A user owns eight consecutive media ids starting at the user id, so 0x1008 covers 0x1008 to
    // 0x100F. The sum is computed as int and cannot wrap at 65535.
    if (mediaId >= selfId && mediaId <= selfId + 7) {
        if (m_pCsHandler)
            m_pCsHandler->OnUserStateNotify(mediaId, 0, 123);
        return;
    }
    if (m_pCsManager)
        m_pCsManager->Slot21(mediaId);
    // The entry starts as 1, 0, 0 and stays until RemoveMediaEntry or UpdateUserLocked takes it
    // out.
    AddMediaEntry(mediaId);
}

// Fetches no text for the caller: it sends the converted password through Slot15 and returns that
// call's result.
int XConfManager::GetUserText(const QString &chairPassword)
{
    if (!m_pCsManager)
        return -1;
    // The converted text is a temporary that lives until the call returns, so the pointer is valid
    // for the call only.
    return m_pCsManager->Slot15(CTextConvert::ToMultiByte(chairPassword).constData());
}

int XConfManager::QueryCsSlot7(uint32_t value, const ST_DEPT_ITEM **items, int *count)
{
    return m_pCsManager ? m_pCsManager->Slot7(value, items, count) : -1;
}

int XConfManager::QueryCsSlot16()
{
    return m_pCsManager ? m_pCsManager->Slot16() : -1;
}

int XConfManager::QueryCsSlot24(uint8_t on)
{
    return m_pCsManager ? m_pCsManager->Slot24(on) : -1;
}

int XConfManager::CallCsSlot18(uint32_t value)
{
    return m_pCsManager ? m_pCsManager->Slot18(value) : -1;
}

int XConfManager::CallCsSlot19(uint16_t userId, uint16_t value, const char *text)
{
    // A null text is sent as an empty one.
    return m_pCsManager ? TellRefusal(m_pCsManager->Slot19(userId, value, text ? text : "")) : -1;
}

int XConfManager::CallCsSlot31(uint32_t on)
{
    return m_pCsManager ? m_pCsManager->Slot31(on) : -1;
}

void XConfManager::SetSixFlags(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f)
{
    // The first two flags change places: a = 1 and b = 0 reach the library as 0, 1.
    if (m_pCsManager)
        m_pCsManager->SetSixFlags(b, a, c, d, e, f);
}

// Sends the MD5 digests of all three texts together with the own name. The new password and its
// confirmation are not compared here.
int XConfManager::ChangePassword(const QString &oldPassword, const QString &newPassword,
                                 const QString &confirmPassword)
{
    if (!m_pCsManager)
        return -1;
    auto field = [](const QString &text) {
        // Zero-filled with room for 32 hex digits and a terminator, so the field is a proper C
        // string after the copy.
        std::array<char, 33> digest{};
        const QByteArray hex = MD5HexString(CTextConvert::ToMultiByte(text));
        std::memcpy(digest.data(), hex.constData(), std::min<std::size_t>(hex.size(), 32));
        return digest;
    };
    const auto first = field(oldPassword);
    const auto second = field(newPassword);
    const auto third = field(confirmPassword);
    // The name comes from the own participant record and is empty before a log-in has found one.
    const QByteArray name =
        m_pSelfUser ? CTextConvert::ToMultiByte(RecordText::Wide(m_pSelfUser->name)) : QByteArray();
    return m_pCsManager->Slot17(name.constData(), first.data(), second.data(), third.data());
}

// ---- Log-in record and shared data -----------------------------------------------------------

bool XConfManager::IsConfMode2() const
{
    return m_pLoginInfo->selfRole == 2;
}

bool XConfManager::IsConfOpen() const
{
    // Two states count as open, 0 and 5.
    return m_pLoginInfo->selfState == 0 || m_pLoginInfo->selfState == 5;
}

uint8_t XConfManager::GetConfMode() const
{
    return m_pLoginInfo->selfRole;
}

uint16_t XConfManager::GetSelfUserId() const
{
    return m_pLoginInfo->selfUserId;
}

uint32_t XConfManager::GetConfId() const
{
    return m_pLoginInfo->confId;
}

const char *XConfManager::GetConfName() const
{
    return m_pLoginInfo->confName;
}

uint8_t XConfManager::GetInfoByte70() const
{
    return m_pLoginInfo->byte70;
}

uint32_t XConfManager::GetInfoDword71() const
{
    return m_pLoginInfo->confValue;
}

// Returns the floor state itself, which can be more than 0 or 1; it is 0 without an own record.
uint8_t XConfManager::IsUserFlag79Set() const
{
    return m_pSelfUser ? m_pSelfUser->floorState : 0;
}

// Changes the local copy only. The next successful RefreshConfData reads the whole record again
// and replaces both values.
void XConfManager::SetSelfStateRole(uint8_t state, uint8_t role)
{
    m_pLoginInfo->selfState = state;
    m_pLoginInfo->selfRole = role;
}

bool XConfManager::IsConfFlagSet() const
{
    // The shared switch alone is not enough: the conference must also allow recording, so this is
    // false without conference information.
    return m_pRoomData->switch270 == 1 && IsRecordingAllowed();
}

bool XConfManager::IsConfByte272Set() const
{
    return m_pRoomData->switch272 == 1;
}

bool XConfManager::HasConfBit0() const
{
    return (m_pRoomData->rights271 & 0x01) != 0;
}

bool XConfManager::HasConfBit1() const
{
    return (m_pRoomData->rights271 & 0x02) != 0;
}

bool XConfManager::IsRecordingAllowed() const
{
    return m_pConfInfo && (m_pConfInfo->flags23 & 0x02) != 0;
}

bool XConfManager::HasConfFlag274() const
{
    return (m_pRoomData->recording274 & 0x01) != 0;
}

bool XConfManager::HasInfoFlag4() const
{
    return m_pConfInfo && (m_pConfInfo->flags23 & 0x04) != 0;
}

bool XConfManager::HasInfoFlag16() const
{
    return m_pConfInfo && (m_pConfInfo->flags23 & 0x10) != 0;
}

// Like the two setters below, sends one byte to the shared data at the field's offset and leaves
// m_pRoomData as it is; the getters see the change after that copy has been refreshed.
int XConfManager::SetConfByte270(uint8_t value)
{
    return AccessConfData(offsetof(ST_CONF_ROOM_DATA, switch270), 1, &value, 1);
}

int XConfManager::SetConfByte271(uint8_t value)
{
    return AccessConfData(offsetof(ST_CONF_ROOM_DATA, rights271), 1, &value, 1);
}

int XConfManager::SetConfByte272(uint8_t value)
{
    return AccessConfData(offsetof(ST_CONF_ROOM_DATA, switch272), 1, &value, 1);
}

int XConfManager::SetMarqueeText(const char *text, int count)
{
    constexpr uint16_t offset = offsetof(ST_CONF_ROOM_DATA, marqueeLength);
    // A count of 0 clears the marquee by writing a zero length byte; the old text bytes are not
    // touched. Any other count only says that there is a text, whose length is measured below.
    if (count == 0) {
        const uint8_t none = 0;
        return AccessConfData(offset, 1, &none, 1);
    }
    if (!text)
        return -1;
    const std::size_t n = strnlen(text, kMarqueeMax);
    // The length byte and the text go out in one write: "ab" is sent as 2, 'a', 'b', three bytes
    // in all. Longer texts are cut at 241 bytes.
    uint8_t bytes[1 + kMarqueeMax];
    bytes[0] = uint8_t(n);
    std::memcpy(bytes + 1, text, n);
    return AccessConfData(offset, uint16_t(n + 1), bytes, 1);
}

// Copies the marquee text from the local shared data and returns the number of bytes. No
// terminator is added, so the caller has to use the count.
int XConfManager::GetSharedBlob(char *buffer, int n) const
{
    // The length byte can say up to 255, so it is limited to the text's maximum before copying.
    const int length = std::min<int>(m_pRoomData->marqueeLength, kMarqueeMax);
    if (length == 0 || !buffer || n <= 0)
        return 0;
    const int count = std::min(n, length);
    std::memcpy(buffer, m_pRoomData->marqueeText, std::size_t(count));
    return count;
}

int XConfManager::AccessConfData(uint16_t offset, uint16_t length, const void *data, uint8_t flag)
{
    return m_pCsManager ? m_pCsManager->AccessConfData(offset, length, data, flag) : -1;
}

// data must point to at least 10 bytes, which overwrite the start of that user's data.
int XConfManager::WriteUserData(uint16_t userId, const void *data)
{
    if (!m_pCsManager || !data)
        return -1;
    return m_pCsManager->WriteUserData(userId, 0, kUserDataBytes, data, 1);
}

int XConfManager::ReadUserData(const char *userName, const char *password, uint32_t confId,
                               const ST_ROLLCALL_ITEM **items, int *count)
{
    if (!m_pCsManager || !m_pUserManager) {
        // Both outputs are reset on this path, so a caller that ignores the -1 finds an empty list
        // and not old values.
        if (items)
            *items = nullptr;
        if (count)
            *count = 0;
        return -1;
    }
    return m_pCsManager->ReadUserData(userName, password, confId, items, count);
}

void XConfManager::RefreshConfData()
{
    if (!m_pCsManager)
        return;
    // The shared data is replaced only after a successful read; otherwise the previous copy stays
    // in use.
    if (m_pCsManager->GetConfRecord(m_pLoginInfo.get()) == 0)
        *m_pRoomData = m_pLoginInfo->roomData;
}

// Looks up the own rights and user record again. Either may come back null, which the methods
// using them treat as no record.
void XConfManager::RefreshSelf()
{
    if (!m_pUserManager)
        return;
    const uint16_t selfId = GetSelfUserId();
    m_pSelfRights = m_pUserManager->Slot14(selfId);
    m_pSelfUser = m_pUserManager->Slot12(selfId, 1);
}

// ---- Participants ----------------------------------------------------------------------------

bool XConfManager::HasUsers() const
{
    // Looks at the own group id and not at the participant list; false while there is no rights
    // record.
    return m_pSelfRights && m_pSelfRights->groupId != 0;
}

// Returns the library's length unchanged; name is left empty unless that length is positive.
int XConfManager::GetUserName(uint16_t userId, QString &name) const
{
    name.clear();
    if (!m_pUserManager)
        return 0;
    char16_t buffer[kNameChars] = {};
    // The size is given in bytes, not characters: 64 UTF-16 units make 128.
    const int length = m_pUserManager->GetUserName(userId, buffer, int(sizeof(buffer)));
    if (length > 0)
        name = RecordText::Wide(buffer);
    return length;
}

// Accepts any media id of a user, since the low three bits are cleared first; an unknown user
// gives an empty text.
QString XConfManager::FormatUserInfo(uint16_t mediaId) const
{
    QString name;
    GetUserName(mediaId & 0xFFF8, name);
    return name;
}

std::vector<ST_USER_ITEM_DEPT> XConfManager::GetServerList() const
{
    std::vector<ST_USER_ITEM_DEPT> users;
    if (!m_pUserManager)
        return users;
    // The count and the records are two reads of a list that changes on the library's own
    // threads: a count read just before someone came in would cut the last record off. Room for
    // a few more, and a read that fills it all is made again with more room, so the list returned
    // is always one whole read.
    int capacity = std::max(QueryRightsSlot4(), 0) + kServerListSlack;
    // With 5 participants counted, the first read has room for 13. If all 13 are filled, the read
    // is repeated with 26.
    for (;;) {
        users.assign(std::size_t(capacity), ST_USER_ITEM_DEPT{});
        const int filled = m_pUserManager->GetServers(users.data(), capacity);
        // Must stay a strict comparison, because an exactly full buffer cannot be told from a list
        // that was cut off.
        if (filled < capacity) {
            // A negative answer from the library becomes an empty list.
            users.resize(std::size_t(std::max(filled, 0)));
            return users;
        }
        capacity *= 2;
    }
}

uint8_t XConfManager::ForEachUserBind(const IConfUserManager::UserVisitor &visitor)
{
    return m_pUserManager ? m_pUserManager->Slot6(visitor) : 0;
}

uint8_t XConfManager::GetUserRecordCopy(uint16_t userId,
                                        const IConfUserManager::UserCallback &callback)
{
    return m_pUserManager ? m_pUserManager->Slot7(userId, callback) : 0;
}

// May return null even after a log-in; ApplyConfLogin takes that as a failure.
std::shared_ptr<ST_USER_ITEM_DEPT> XConfManager::CallRightsSlot12(uint16_t userId, uint8_t value)
{
    return m_pUserManager ? m_pUserManager->Slot12(userId, value) : nullptr;
}

std::shared_ptr<ST_USER_RIGHTS> XConfManager::CallRightsSlot14(uint16_t userId)
{
    return m_pUserManager ? m_pUserManager->Slot14(userId) : nullptr;
}

uint8_t XConfManager::SetUserValue(uint16_t userId, uint32_t value, uint8_t flag)
{
    return m_pUserManager ? m_pUserManager->SetUserValue(userId, value, flag) : 0;
}

int XConfManager::QueryRightsSlot4() const
{
    return m_pUserManager ? m_pUserManager->GetServerCount() : 0;
}

int XConfManager::SpeakerCount() const
{
    return m_pUserManager ? m_pUserManager->Slot10() : 0;
}

// ---- Media requests --------------------------------------------------------------------------

void XConfManager::AddMediaEntry(uint16_t mediaId)
{
    XAutoMutex lock(&m_csMedia);
    // An existing entry is kept as it is, so asking twice for the same source does not reset its
    // progress.
    m_mediaRequests.try_emplace(mediaId, MediaEntry{1, 0, 0});
}

// Updates the three values of a pending request, taking the lock itself; an id without an entry is
// ignored.
void XConfManager::FindUserLocked(uint16_t mediaId, uint8_t a, uint8_t b, uint8_t c)
{
    XAutoMutex lock(&m_csMedia);
    const auto it = m_mediaRequests.find(mediaId);
    if (it == m_mediaRequests.end())
        return;
    const uint8_t values[3] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        // 255 means leave this value alone: the arguments 255, 255, 1 turn 1, 0, 0 into 1, 0, 1.
        if (values[i] < 255)
            it->second[std::size_t(i)] = values[i];
    }
}

void XConfManager::RemoveMediaEntry(uint16_t mediaId)
{
    XAutoMutex lock(&m_csMedia);
    m_mediaRequests.erase(mediaId);
}

std::optional<XConfManager::MediaEntry> XConfManager::FindMediaEntry(uint16_t mediaId) const
{
    XAutoMutex lock(&m_csMedia);
    const auto it = m_mediaRequests.find(mediaId);
    if (it == m_mediaRequests.end())
        return std::nullopt;
    // Returned as a copy made under the lock, so the caller may use it while other threads change
    // the map.
    return it->second;
}

// Finishes a pending request and takes its entry out, whatever the outcome. A second call for the
// same id therefore finds nothing and returns 1.
int XConfManager::UpdateUserLocked(uint16_t mediaId)
{
    XAutoMutex lock(&m_csMedia);
    const auto it = m_mediaRequests.find(mediaId);
    if (it == m_mediaRequests.end())
        return 1;
    // 0 needs both the first and the third value to be 1, as in 1, 0, 1; the second value plays no
    // part.
    const int result = it->second[0] == 1 && it->second[2] == 1 ? 0 : 1;
    m_mediaRequests.erase(it);
    return result;
}
