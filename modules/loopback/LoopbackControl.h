#pragma once

#include "LoopbackLink.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>

// A test's control connection to a loopback server process: the control API of the service
// (LoopbackService) for the scenario that runs in the server. Every call waits for the
// server's answer: 0 (or the count asked for) on success, -1 when the server refused the
// action, kFailed when the connection failed.
class LoopbackControl
{
public:
    static constexpr int kFailed = -100;

    // Null when no loopback server answers at 127.0.0.1:port.
    static std::unique_ptr<LoopbackControl> Open(uint16_t port, int timeoutMs = 5000);

    int Join(uint32_t confId, uint16_t userId, const QString &name = {}, uint8_t channels = 0,
             int delayMs = 0);
    int Leave(uint32_t confId, uint16_t userId, int delayMs = 0);
    int ApplyFloor(uint32_t confId, uint16_t userId, int delayMs = 0);
    int GrantFloor(uint32_t confId, uint16_t userId, int delayMs = 0);
    int ReleaseFloor(uint32_t confId, uint16_t userId, int delayMs = 0);
    int SetPresenter(uint32_t confId, uint16_t userId, uint8_t state, uint8_t secondState,
                     int delayMs = 0);
    int ChangeRights(uint32_t confId, uint16_t userId, uint32_t value, uint8_t state,
                     int delayMs = 0);
    // toUser 0: every client of the conference.
    int SendSubCommand(uint32_t confId, uint16_t fromUser, uint16_t toUser, uint16_t code,
                       const QByteArray &data, int delayMs = 0);
    int SendChat(uint32_t confId, uint16_t fromUser, uint16_t toUser, const QString &text,
                 int delayMs = 0);
    int WriteConfData(uint32_t confId, uint16_t offset, const QByteArray &bytes, int delayMs = 0);
    int DropConnection(int delayMs = 0);
    int RestoreConnection(int delayMs = 0);
    int SendInvitation(const QString &inviter, uint32_t confId, const QString &confName,
                       int delayMs = 0);
    int SendRepeatLogin(int delayMs = 0);
    int SetImState(uint8_t state, int delayMs = 0);
    int SendImLoginFailed(int32_t errorId, int delayMs = 0);
    // Clients logged in to the conference (simulated participants not counted).
    int SessionCount(uint32_t confId);
    // The bytes of the last command with this code that a client of the conference sent
    // (ICsManager::SendData) and its target; -1 when none was sent.
    int LastSentCommand(uint32_t confId, uint16_t code, QByteArray &data, uint16_t *target = nullptr);
    // The conference offers the scenario's relay servers (or its main server again); a relay
    // answers probes after delayMs or, unreachable, refuses them.
    int SetRelayed(uint32_t confId, bool relayed);
    int SetRelay(const QString &mediaAddress, int delayMs, bool reachable);
    // The commands with this code that clients sent and that reached the participant.
    int ReceivedCount(uint32_t confId, uint16_t userId, uint16_t code);

private:
    struct Action
    {
        QString name;
        uint32_t confId = 0;
        uint16_t user = 0;
        uint16_t toUser = 0;
        uint16_t code = 0;
        uint32_t value = 0;
        uint8_t state = 0;
        uint8_t secondState = 0;
        QString text;
        QByteArray data;
        int delayMs = 0;
    };

    explicit LoopbackControl(std::unique_ptr<LoopbackLink> link) : m_link(std::move(link)) {}
    // An action that names only a participant of a conference (leave, floor requests).
    int RunUserAction(const char *name, uint32_t confId, uint16_t userId, int delayMs);
    static Action Make(const char *name, uint32_t confId = 0, uint16_t user = 0,
                       uint16_t toUser = 0, uint16_t code = 0);
    int Run(const Action &action);
    int Run(const Action &action, QByteArray &answer);

    std::unique_ptr<LoopbackLink> m_link;
};
