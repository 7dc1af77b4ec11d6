#pragma once

#include "ConfUserManagerStandIn.h"
#include "LoopbackLink.h"
#include "LoopbackSessions.h"

#include "interfaces/ICsManager.h"

#include <QString>

#include <memory>
#include <optional>
#include <mutex>
#include <vector>

// The conference-server library's stand-in: logs in to a conference of the loopback service
// and hands out that session's command queue, which the service fills from its own thread.
// When a loopback server answers at the address and port it is given (tools/loopbackserver),
// it logs in there over its own connection and the server fills the queue; otherwise it uses
// the service inside the process. A connection that breaks queues the stop entry.
class CsManagerStandIn final : public ICsManager
{
public:
    CsManagerStandIn();
    ~CsManagerStandIn();

    void SetHandler(ICsHandler *handler) override { m_handler = handler; }
    IConfUserManager *GetUserManager() override { return &m_users; }
    int GetConfRecord(ST_CONF_LOGIN_INFO *record) override;
    const ST_CONF_INFO *GetConfInfo() override;
    int Login(const char *server, uint16_t port, uint32_t confId, const char *userName,
              const char *passwordDigest, uint8_t role) override;
    void Logout() override;
    int Connect(ST_CLIENT_ID clientId, const char *server, uint16_t port, const char *version,
                char *serverVersion, char *updateUrl, char *updateDigest,
                const ST_UPDATE_SERVER **updateServers) override;
    int Slot7(uint32_t value, const ST_DEPT_ITEM **items, int *count) override;
    void SetSixFlags(uint8_t a, uint8_t b, uint8_t c, uint8_t d, uint8_t e, uint8_t f) override;
    int Slot9() override { return Note("Slot9"); }
    int Slot10() override { return Note("Slot10"); }
    int Slot11(uint16_t userId, uint8_t on) override;
    int Slot12(uint8_t apply) override;
    int AwardSpeak(uint16_t userId, uint8_t status) override;
    int Slot14() override { return Note("Slot14"); }
    int Slot15(const char *chairPassword) override;
    int Slot16() override;
    int Slot17(const char *name, const char *digest1, const char *digest2,
               const char *digest3) override;
    int Slot18(uint32_t value) override;
    int Slot19(uint16_t userId, uint16_t value, const char *text) override;
    uint16_t Slot20() override { return m_detailSeconds; }
    int Slot21(uint16_t mediaId) override;
    int Slot22(uint16_t mediaId, uint8_t on) override;
    int Slot23() override { return Note("Slot23"); }
    int Slot24(uint8_t on) override;
    int SendData(uint16_t target, uint16_t code, const void *data, uint16_t length) override;
    int AccessConfData(uint16_t offset, uint16_t length, const void *data,
                       uint8_t flag) override;
    int WriteUserData(uint16_t userId, uint16_t offset, uint16_t length, const void *data,
                      uint8_t flag) override;
    int ReadUserData(const char *userName, const char *password, uint32_t confId,
                     const ST_ROLLCALL_ITEM **items, int *count) override;
    int Slot29() override { return Note("Slot29"); }
    int Slot30(uint16_t userId, uint8_t on) override;
    int Slot31(uint32_t on) override { return Note("Slot31"); }
    int Slot32() override { return Note("Slot32"); }
    CsCommandQueue *GetCommandQueue() override;
    void SetTextEncoding(uint8_t encoding) override { m_encoding = encoding; }

private:
    int Note(const char *operation);
    void EndSession();
    // The connection to a loopback server at that address, opened when there is none to it.
    bool UseServerAt(const QString &server, uint16_t port);
    std::vector<ST_USER_ITEM_DEPT> Users() const;
    std::optional<ST_USER_ITEM_DEPT> User(uint16_t userId) const;
    int LoginThroughServer(uint32_t confId, const char *userName, const char *passwordDigest,
                           uint8_t role);

    // Set while this object talks to a loopback server (null: the in-process service).
    std::shared_ptr<LoopbackLink> m_link;
    ST_CONF_LOGIN_INFO m_loginInfo{};
    // The server sends the record again from the link's thread.
    mutable std::mutex m_loginInfoMutex;

    std::shared_ptr<Loopback::CsSession> m_session;
    // Queues of earlier log-ins stay alive as long as this object: a client may still hold one.
    std::vector<std::shared_ptr<CsCommandQueue>> m_oldQueues;
    ConfUserManagerStandIn m_users;
    ICsHandler *m_handler = nullptr;
    ST_CONF_INFO m_info{};
    std::vector<ST_UPDATE_SERVER> m_updateServers;
    std::vector<ST_ROLLCALL_ITEM> m_rollCall;
    std::vector<ST_DEPT_ITEM> m_departments;
    uint16_t m_detailSeconds = 0;
    uint8_t m_encoding = 1;
};
