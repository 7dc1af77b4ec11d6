#pragma once

#include "conference/ConfLoginRecord.h"
#include "conference/UpgradeInfo.h"
#include "video/IVideoRotation.h"

#include "interfaces/CsCommandEntry.h"
#include "interfaces/CsRecords.h"
#include "interfaces/DsRecords.h"
#include "interfaces/IConfUserManager.h"
#include "interfaces/ICsManager.h"
#include "interfaces/ModuleObject.h"

#include "foundation/XCriticalSection.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CsCommandQueue;
class ICsHandler;
class IConfManagerOwner;
class IUserHandler;

// The client's one gateway to the conference-server library: logs in to a conference, keeps
// the conference's records as the library reports them (log-in record, information record,
// shared conference data, the own participant), drains the library's command queue into the
// controller's handlers, sends commands to the other clients and offers the floor, rights and
// conference-switch operations of the room. No window; every operation runs on the UI thread.
// Each operation tests the object it needs and does nothing (or returns 0, false, an empty
// pointer or -1) when it is missing.
class XConfManager
{
public:
    // Loads the conference-server library and creates its object.
    explicit XConfManager(IConfManagerOwner *owner = nullptr);
    // Uses the given library object (empty: none).
    XConfManager(ModuleObject<ICsManager> csManager, IConfManagerOwner *owner);
    ~XConfManager();

    XConfManager(const XConfManager &) = delete;
    XConfManager &operator=(const XConfManager &) = delete;

    void SetOwner(IConfManagerOwner *owner) { m_pOwner = owner; }
    ICsManager *GetCsManager() const { return m_pCsManager.Get(); }
    IConfUserManager *GetUserManager() const { return m_pUserManager; }
    CsCommandQueue *GetCommandQueue() const { return m_pQueue; }

    void SetCsHandler(ICsHandler *handler);
    void SetRightsHandler(IUserHandler *handler);
    // The rotation objects (media side); without them the log-in skips the rotation step.
    void SetVideoRotations(std::unique_ptr<IVideoRotation> plain,
                           std::unique_ptr<IVideoRotation> automatic);

    // ---- Log-in --------------------------------------------------------------------------

    // Connection step: 0 connected with the same protocol version; -4 another version
    // (language text 1861 in message); other negative values a failed connection.
    int ConnectCS(const QByteArray &server, QString &message, uint16_t port);
    // Full log-in. 0 logged in; a negative connection result (when continueFlag is 0);
    // 0x1000 refused for now with the seconds in *detail; another refusal code of the
    // library; -1 when the library delivered no own participant.
    int LoginConf(const QByteArray &server, uint16_t port, uint32_t confId,
                  const QByteArray &userName, const QByteArray &password, uint16_t *detail,
                  uint8_t role, uint8_t continueFlag);
    // The two halves of LoginConf. The library's part runs on any thread (the reconnect's
    // worker): it calls the library and writes nothing but the record it returns; a
    // pre-digested password (the owner's, read on the UI thread) replaces the password's digest.
    // The rest takes the record over on the UI thread; its result is LoginConf's.
    ConfLoginRecord FetchConfLogin(const QByteArray &server, uint16_t port, uint32_t confId,
                                   const QByteArray &userName, const QByteArray &password,
                                   uint8_t role, uint8_t continueFlag,
                                   const QByteArray &preDigested = {}) const;
    // The owner's pre-digested password, for a fetch made elsewhere (UI thread).
    QByteArray PreDigestedPassword() const;
    int ApplyConfLogin(ConfLoginRecord record);
    void Logout();

    // What the server answered to the last connection step.
    int GetServerCount() const { return m_nServerCount; }
    const QByteArray &GetServerVersion() const { return m_serverVersion; }
    const QByteArray &GetUpdateUrl() const { return m_updateUrl; }
    const QByteArray &GetUpdateDigest() const { return m_updateDigest; }
    const std::vector<ST_UPDATE_SERVER> &GetUpdateServers() const { return m_updateServers; }
    // The newer version the server offers, as the updater needs it (upgrade.ini).
    ST_UPGRADE_INFO GetUpgradeInfo() const
    {
        return ST_UPGRADE_INFO{m_serverVersion, m_updateUrl, m_updateDigest, m_updateServers};
    }

    // ---- Floor and rights ----------------------------------------------------------------

    void ConfirmAndSend();
    // The server's answer (0 done), -1 without a server or when the speaker limit stops it.
    int AwardSpeek(uint16_t mediaId, uint8_t status);
    void AwardAllSpeakers();
    int CallCsSlot9or10();
    int CallCsSlot11(uint16_t userId, uint8_t on);
    int CallCsSlot22(uint16_t mediaId, uint8_t on);
    int CallCsSlot30(uint16_t userId, uint8_t on);
    void SetUserRight(uint16_t mediaId, uint8_t flag, void *videoWindow);
    void IsValidMediaId(uint16_t mediaId, uint8_t open);
    int GetUserText(const QString &chairPassword);
    int QueryCsSlot7(uint32_t value, const ST_DEPT_ITEM **items, int *count);
    int QueryCsSlot16();
    int QueryCsSlot24(uint8_t on);
    int CallCsSlot18(uint32_t value);
    int CallCsSlot19(uint16_t userId, uint16_t value, const char *text);
    int CallCsSlot31(uint32_t on);
    void SetSixFlags(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f);
    int ChangePassword(const QString &oldPassword, const QString &newPassword,
                       const QString &confirmPassword);

    // ---- Log-in record and shared data -----------------------------------------------------

    bool IsConfMode2() const;
    bool IsConfOpen() const;
    uint8_t GetConfMode() const;
    uint16_t GetSelfUserId() const;
    uint32_t GetConfId() const;
    const char *GetConfName() const;
    uint8_t GetInfoByte70() const;
    uint32_t GetInfoDword71() const;
    uint8_t IsUserFlag79Set() const;
    // The own-user block's state and role (the room marks a lost connection with 1 and 0).
    void SetSelfStateRole(uint8_t state, uint8_t role);

    bool IsConfFlagSet() const;
    bool IsConfByte272Set() const;
    bool HasConfBit0() const;
    bool HasConfBit1() const;
    bool HasConfFlag274() const;
    // The conference information lets the conference be recorded (byte 23 bit 1).
    bool IsRecordingAllowed() const;
    bool HasInfoFlag4() const;
    bool HasInfoFlag16() const;
    const ST_CONF_INFO *GetConfInfo() const { return m_pConfInfo; }
    const ST_CONF_LOGIN_INFO &GetLoginInfo() const { return *m_pLoginInfo; }
    const ST_CONF_ROOM_DATA &GetRoomData() const { return *m_pRoomData; }

    int SetConfByte270(uint8_t value);
    int SetConfByte271(uint8_t value);
    int SetConfByte272(uint8_t value);
    int SetMarqueeText(const char *text, int count);
    int GetSharedBlob(char *buffer, int n) const;
    int AccessConfData(uint16_t offset, uint16_t length, const void *data, uint8_t flag);
    int WriteUserData(uint16_t userId, const void *data);
    int ReadUserData(const char *userName, const char *password, uint32_t confId,
                     const ST_ROLLCALL_ITEM **items, int *count);
    void RefreshConfData();
    void RefreshSelf();

    // ---- Participants ----------------------------------------------------------------------

    std::shared_ptr<ST_USER_RIGHTS> GetUserList() const { return m_pSelfRights; }
    std::shared_ptr<ST_USER_ITEM_DEPT> GetUserMap() const { return m_pSelfUser; }
    bool HasUsers() const;
    int GetUserName(uint16_t userId, QString &name) const;
    QString FormatUserInfo(uint16_t mediaId) const;
    std::vector<ST_USER_ITEM_DEPT> GetServerList() const;
    uint8_t ForEachUserBind(const IConfUserManager::UserVisitor &visitor);
    uint8_t GetUserRecordCopy(uint16_t userId, const IConfUserManager::UserCallback &callback);
    std::shared_ptr<ST_USER_ITEM_DEPT> CallRightsSlot12(uint16_t userId, uint8_t value);
    std::shared_ptr<ST_USER_RIGHTS> CallRightsSlot14(uint16_t userId);
    uint8_t SetUserValue(uint16_t userId, uint32_t value, uint8_t flag);
    int QueryRightsSlot4() const;
    // The participants who speak now (users-and-rights operation 10); 0 without a conference.
    int SpeakerCount() const;
    IVideoRotation *GetVideoCycle() const { return m_pVideoCycle.get(); }
    IVideoRotation *GetAutoCycleVideo() const { return m_pAutoCycle.get(); }

    // ---- Media requests (own lock) ---------------------------------------------------------

    using MediaEntry = std::array<uint8_t, 3>;
    void AddMediaEntry(uint16_t mediaId);
    // Each byte below 255 replaces the stored one; 255 keeps it.
    void FindUserLocked(uint16_t mediaId, uint8_t a, uint8_t b, uint8_t c);
    void RemoveMediaEntry(uint16_t mediaId);
    std::optional<MediaEntry> FindMediaEntry(uint16_t mediaId) const;
    // 0 when the entry's first and third bytes are both 1, else 1; the entry is erased.
    int UpdateUserLocked(uint16_t mediaId);

    // ---- Command queue ---------------------------------------------------------------------

    // Takes the queued commands and hands them to the handlers in order, serving the window
    // messages that arrive meanwhile between two commands. -1 without a queue or after the stop
    // entry (entries behind it stay queued); 1 when a slice was given and ran out while commands
    // still wait (the next call goes on with them); 0 otherwise. Without a slice it takes every
    // command.
    int OnCsCommand(std::chrono::microseconds slice = std::chrono::microseconds::zero());
    void OnConfTimeNotice(uint8_t kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    void OnConfDuration(uint32_t seconds);

    // ---- Commands to other clients ---------------------------------------------------------

    // The library's send result; -1 without the library object.
    int SendConfCommand(uint16_t target, uint16_t code, const void *data, uint16_t length);
    int SendConfCommandTo(uint16_t target, uint8_t value);
    // -1 without sending when the address does not fit its 63-character field.
    int SendFormattedCommand(const QString &address, uint8_t value);
    int SendChannelCommand(uint16_t mediaId);

private:
    void Init();
    // The connection step's library call, for any thread.
    void FetchConnection(const QByteArray &server, uint16_t port, ConfLoginRecord &record) const;
    void TakeConnection(const ConfLoginRecord &record);
    void DispatchCommand(const CsCommandEntry &entry);
    void WriteFirstParticipantDefaults();
    void CopyConfParams();
    bool SpeakerLimitReached() const;
    void ShowSpeakerLimit() const;
    void CloseRoomWithoutAsking();
    int ShowMessage(const QString &text, unsigned countdown, unsigned kind) const;
    // A request that the server refused for the own role is told to the user; the result is
    // passed on.
    int TellRefusal(int result) const;

    IConfManagerOwner *m_pOwner = nullptr;
    ModuleObject<ICsManager> m_pCsManager;
    IConfUserManager *m_pUserManager = nullptr;
    ICsHandler *m_pCsHandler = nullptr;
    IUserHandler *m_pUserHandler = nullptr;
    std::unique_ptr<ST_CONF_LOGIN_INFO> m_pLoginInfo;
    const ST_CONF_INFO *m_pConfInfo = nullptr;
    std::unique_ptr<ST_CONF_ROOM_DATA> m_pRoomData;
    std::shared_ptr<ST_USER_RIGHTS> m_pSelfRights;
    std::shared_ptr<ST_USER_ITEM_DEPT> m_pSelfUser;
    std::unique_ptr<IVideoRotation> m_pVideoCycle;
    std::unique_ptr<IVideoRotation> m_pAutoCycle;
    std::map<uint16_t, MediaEntry> m_mediaRequests;
    mutable XCriticalSection m_csMedia;
    CsCommandQueue *m_pQueue = nullptr;

    int m_nServerCount = 0;
    QByteArray m_serverVersion;
    QByteArray m_updateUrl;
    QByteArray m_updateDigest;
    std::vector<ST_UPDATE_SERVER> m_updateServers;

    // A drain in progress (a message served between two commands may not start another), and
    // the token that tells a drain whether the manager survived the messages it served.
    bool m_bDraining = false;
    std::shared_ptr<bool> m_pAlive;
};
