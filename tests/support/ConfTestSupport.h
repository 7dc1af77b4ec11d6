/*
 * Gives conference tests a new manager over a freshly filled loopback service, with a handler that
 * writes its callbacks down as text and a window that notes the messages sent to the room. A test
 * usually logs in, calls Settle to drop what the log-in left behind, triggers something in the
 * service and calls DrainNow, which lets the manager work through its commands. The outcome is
 * then read from the handler's calls and the room's messages. The service is one shared instance,
 * so it is reset before and after each test.
 */
#pragma once

#include "LoopbackService.h"

#include "conference/XConfManager.h"
#include "support/ContractCsManager.h"

#include "interfaces/CsCommandQueue.h"
#include "interfaces/ICsHandler.h"
#include "interfaces/IUserHandler.h"
#include "interfaces/RecordText.h"

#include "foundation/ConfigManger.h"

#include "platform/WndCore.h"
#include "ui/ToolkitMessages.h"

#include "common/TestSupport.h"
#include "support/FakeConfManagerOwner.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ConfTest {

constexpr uint32_t kConf = 20001;
constexpr uint32_t kEmptyConf = 20002;
constexpr uint32_t kPasswordConf = 20003;
constexpr uint16_t kAlice = 1000;
constexpr uint16_t kBob = 1008;
// FakeRoom writes this message down with its wParam, so a wParam of 2 becomes "state 2".
constexpr UINT kConnectState = WM_USER + 263;

// Two lower-case digits for each byte, so 0A FF becomes "0aff". Null data gives "null" and a
// length of 0 gives nothing, which keeps the two cases apart in the expected text.
inline QString Hex(const uint8_t *data, int length)
{
    return data ? QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(data), length)
                                          .toHex())
                : QStringLiteral("null");
}

// The controller's callbacks, written down as text. Each line ends with " r" when the shared
// conference data had been refreshed (switch 272 reads 1) at the time of the call.
class RecordingHandler final : public ICsHandler, public IUserHandler
{
public:
    // Not owned. While it is null the lines are written without the " r" mark.
    XConfManager *conf = nullptr;
    QStringList calls;
    // Optional hook for acting from inside a callback. It runs after the line was added, so it
    // finds the current call last in the list.
    std::function<void()> onCall;

    // The switch is read before the hook runs, so whatever the hook does to the conference cannot
    // change the mark on this line.
    void Note(const QString &call)
    {
        const bool refreshed = conf && conf->GetRoomData().switch272 == 1;
        calls << (refreshed ? call + QStringLiteral(" r") : call);
        if (onCall)
            onCall();
    }

    void OnUserStateNotify(uint16_t mediaId, uint32_t code, uint32_t flag) override
    {
        Note(QStringLiteral("OnUserStateNotify(%1,%2,%3)").arg(mediaId).arg(code).arg(flag));
    }
    void OnBroadcastVideo(uint16_t mediaId, uint32_t code, uint8_t start, uint32_t value) override
    {
        Note(QStringLiteral("OnBroadcastVideo(%1,%2,%3,%4)").arg(mediaId).arg(code).arg(start)
                 .arg(value));
    }
    void OnUserVideoChanged(uint16_t userId, uint8_t state, uint8_t secondState,
                            uint32_t value) override
    {
        Note(QStringLiteral("OnUserVideoChanged(%1,%2,%3,%4)").arg(userId).arg(state)
                 .arg(secondState).arg(value));
    }
    void OnTransmitCommand(uint16_t toUser, uint16_t fromUser, uint16_t subCommand,
                           const uint8_t *data, uint16_t length) override
    {
        // The sub-command is in hexadecimal without padding: 26 with the bytes 01 02 from user
        // 1008 to user 1000 reads "OnTransmitCommand(1000,1008,0x1a,0102)".
        Note(QStringLiteral("OnTransmitCommand(%1,%2,0x%3,%4)").arg(toUser).arg(fromUser)
                 .arg(subCommand, 0, 16).arg(Hex(data, length)));
    }
    void OnConfNotice(uint16_t offset, uint16_t length, const uint8_t *data) override
    {
        Note(QStringLiteral("OnConfNotice(%1,%2,%3)").arg(offset).arg(length)
                 .arg(Hex(data, length)));
    }
    void OnConfStatus5(int32_t value) override
    {
        Note(QStringLiteral("OnConfStatus5(%1)").arg(value));
    }
    void OnConfMessageBox(uint32_t code) override
    {
        Note(QStringLiteral("OnConfMessageBox(%1)").arg(code));
    }
    void OnConfStatus7(uint32_t value) override
    {
        Note(QStringLiteral("OnConfStatus7(%1)").arg(value));
    }
    void OnCloseDialog(uint32_t value, uint32_t reserved) override
    {
        Note(QStringLiteral("OnCloseDialog(%1,%2)").arg(value).arg(reserved));
    }
    void Slot9(uint32_t value) override { Note(QStringLiteral("Slot9(%1)").arg(value)); }
    void OnConfFlag(uint8_t value) override { Note(QStringLiteral("OnConfFlag(%1)").arg(value)); }
    void OnConfStatus11() override { Note(QStringLiteral("OnConfStatus11()")); }
    void OnConfStatus12(int32_t value) override
    {
        Note(QStringLiteral("OnConfStatus12(%1)").arg(value));
    }
    void OnConfNotice13(uint32_t value) override
    {
        Note(QStringLiteral("OnConfNotice13(%1)").arg(value));
    }
    void OpenSourceInWindow(uint16_t mediaId, uint8_t setting, uint32_t value,
                            void *videoWindow) override
    {
        // Only whether there is a window is written, because its address would differ from run to
        // run and could not be compared.
        Note(QStringLiteral("OpenSourceInWindow(%1,%2,%3,%4)").arg(mediaId).arg(setting)
                 .arg(value).arg(videoWindow ? QStringLiteral("window") : QStringLiteral("null")));
    }
    void OnApplyControl(uint32_t remoteUserId, uint32_t kind) override
    {
        Note(QStringLiteral("OnApplyControl(%1,%2)").arg(remoteUserId).arg(kind));
    }

    void OnUserEnter(ST_USER_ITEM_DEPT *user) override
    {
        // The user is read without a null check, here and in OnUserListItem. This line carries the
        // name, the list item's line the channels.
        Note(QStringLiteral("OnUserEnter(%1,%2)").arg(user->userId)
                 .arg(RecordText::Wide(user->name)));
    }
    void OnUserQuit(uint16_t userId, uint32_t secondId, uint32_t value8, uint8_t value12) override
    {
        Note(QStringLiteral("OnUserQuit(%1,%2,%3,%4)").arg(userId).arg(secondId).arg(value8)
                 .arg(value12));
    }
    void OnUserListItem(ST_USER_ITEM_DEPT *user) override
    {
        Note(QStringLiteral("OnUserListItem(%1,%2)").arg(user->userId).arg(user->channels));
    }
    void HandleLeadingStatus(uint16_t userId, uint8_t state, uint8_t secondState) override
    {
        Note(QStringLiteral("HandleLeadingStatus(%1,%2,%3)").arg(userId).arg(state)
                 .arg(secondState));
    }
    void OnUserRightChanged(uint16_t userId, uint32_t value, uint8_t state) override
    {
        Note(QStringLiteral("OnUserRightChanged(%1,%2,%3)").arg(userId).arg(value).arg(state));
    }
};

// A stand-in for the room window: counts the messages it receives.
class FakeRoom final : public CWndT<QObject>
{
public:
    FakeRoom()
    {
        OnMessage(WM_CLOSE, [this](const Message &) {
            messages << QStringLiteral("WM_CLOSE");
            return LRESULT(0);
        });
        OnMessage(kConnectState, [this](const Message &m) {
            messages << QStringLiteral("state %1").arg(m.wParam);
            return LRESULT(0);
        });
        OnMessage(WM_USER + 1, [this](const Message &) {
            messages << QStringLiteral("ping");
            return LRESULT(0);
        });
    }
    // Kept in order of arrival, so a test can check the sequence as well as the number. Only the
    // three messages registered above are noted.
    QStringList messages;
};

// A conference manager over the conference-server stand-in and a scripted loopback service:
// conference kConf with Alice and Bob present, an empty one, and one with a password.
class ConfFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        CConfigManger::Instance().LoadLanguage();
        CConfigManger::Instance().LoadSkinConfig();
    }

    void SetUp() override
    {
        // Clears what an earlier test may have left in the shared service, including tests that do
        // not use this fixture.
        Service().Reset();
        Loopback::Server server;
        Service().AddServer(server);
        Loopback::Account account;
        account.name = QStringLiteral("user");
        account.password = "user123";
        Service().AddAccount(account);
        Loopback::Conference conf;
        conf.id = kConf;
        conf.name = QStringLiteral("Room");
        conf.chairPassword = "chair123";
        conf.maxSpeakers = 4;
        Service().AddConference(conf);
        // Both further conferences are copies of the first and keep its name, chair password and
        // limit of 4 speakers. Participants are added by conference id, so these two stay without
        // any.
        Loopback::Conference empty = conf;
        empty.id = kEmptyConf;
        Service().AddConference(empty);
        Loopback::Conference locked = conf;
        locked.id = kPasswordConf;
        locked.password = "secret";
        Service().AddConference(locked);
        Service().AddParticipant(kConf, Participant(kAlice, "Alice"));
        Service().AddParticipant(kConf, Participant(kBob, "Bob"));

        // The room is set before the manager is built, so the owner can already name it while the
        // constructor runs.
        m_owner.roomWnd = &m_room;
        m_conf = std::make_unique<XConfManager>(CreateStandIn(), &m_owner);
        // Set before the handler is attached, so that even the first callback can look at the
        // refresh switch.
        m_handler.conf = m_conf.get();
        m_conf->SetCsHandler(&m_handler);
    }

    void TearDown() override
    {
        // The manager goes first, while the handler, the owner and the service's data it was
        // working with still exist.
        m_conf.reset();
        Service().Reset();
    }

    static LoopbackService &Service() { return LoopbackService::Instance(); }

    static ModuleObject<ICsManager> CreateStandIn()
    {
        ModuleLoader loader(ModuleKind::CsManager, QString());
        return ContractCsManager::Wrap(CreateModuleObject<ICsManager>(loader));
    }

    // The name is taken as Latin-1; for other characters a test has to set the name field itself.
    static Loopback::Participant Participant(uint16_t id, const char *name, uint8_t floor = 0)
    {
        Loopback::Participant p;
        p.userId = id;
        p.name = QString::fromLatin1(name);
        p.floorState = floor;
        return p;
    }

    // Returns the result of LoginConf, where 0 is success; the detail value is dropped. The
    // defaults match the account and the open conference from SetUp.
    int Login(uint32_t confId = kConf, const char *password = "user123", uint8_t role = 0,
              uint8_t continueFlag = 0)
    {
        uint16_t detail = 0;
        const int result = m_conf->LoginConf("127.0.0.1", 8876, confId, "user", password,
                                             &detail, role, continueFlag);
        // The user callbacks are attached only after a successful log-in, so ones made while
        // LoginConf runs do not reach m_handler.
        if (result == 0)
            m_conf->SetRightsHandler(&m_handler);
        return result;
    }

    // Lets the service deliver what is due, then throws away what the log-in queued.
    void Settle()
    {
        // Waiting comes first, since anything delivered after the loop would stay in the queue and
        // turn up in the test's own drain.
        Service().WaitIdle();
        if (CsCommandQueue *queue = m_conf->GetCommandQueue()) {
            CsCommandEntry entry;
            // Entries are taken out without being handled, so they cause no callbacks.
            while (queue->TryPop(entry)) {
            }
        }
        // Only the handler's lines are cleared. Messages the room received during the log-in stay
        // in m_room.messages.
        m_handler.calls.clear();
    }

    // Waits for the service, then drains once.
    int DrainNow()
    {
        // Without the wait the drain could run before the service has delivered, and the test
        // would depend on timing. Commands that arrive later need another call.
        Service().WaitIdle();
        return m_conf->OnCsCommand();
    }

    FakeRoom m_room;
    FakeConfManagerOwner m_owner;
    RecordingHandler m_handler;
    // Declared last and so destroyed first if TearDown has not already done it, as it was given
    // plain pointers to the owner and the handler.
    std::unique_ptr<XConfManager> m_conf;
};

} // namespace ConfTest
