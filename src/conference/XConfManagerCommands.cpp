// The drain of the conference-server command queue and the dispatch of each command.

#include "conference/XConfManager.h"

#include "conference/ConfText.h"
#include "conference/IConfManagerOwner.h"

#include "interfaces/CsCommandQueue.h"
#include "interfaces/CsPayload.h"
#include "interfaces/ICsHandler.h"
#include "interfaces/IUserHandler.h"

#include "foundation/ConfigManger.h"
#include "foundation/Log.h"

#include "platform/WindowMessage.h"
#include "platform/WndCore.h"
#include "ui/ToolkitMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>

#include <optional>

namespace {

constexpr int kTextDuration = 5444;
constexpr int kTextOverLicence = 5447;
constexpr int kTextEndsInMinutes = 5450;
constexpr int kTextTimeOver = 5453;

// Watches the application object while the drain serves window messages: a request to quit
// the event loop ends the drain at once. The request itself is left to Qt, so the loop that
// runs the drain still quits.
class QuitWatch final : public QObject
{
public:
    QuitWatch()
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->installEventFilter(this);
    }
    ~QuitWatch() override
    {
        if (QCoreApplication *app = QCoreApplication::instance())
            app->removeEventFilter(this);
    }

    bool Seen() const { return m_bSeen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            m_bSeen = true;
        return false;
    }

private:
    bool m_bSeen = false;
};

void WarnDropped(uint32_t code, std::size_t bytes)
{
    QV_LOG_WARN("CS command 0x%x dropped: %zu bytes do not match its layout", code, bytes);
}

} // namespace

int XConfManager::OnCsCommand(std::chrono::microseconds slice)
{
    if (!m_pQueue)
        return -1;
    if (m_bDraining)
        return 0;

    const std::shared_ptr<bool> alive = m_pAlive;
    m_bDraining = true;
    // Made with the first command: a look into an empty queue makes nothing.
    std::optional<QuitWatch> quit;
    QElapsedTimer sinceQuitCheck;
    QElapsedTimer sinceStart;
    sinceStart.start();
    const qint64 sliceNs = std::chrono::nanoseconds(slice).count();
    bool stopped = false;
    bool sliceOver = false;
    for (;;) {
        // A log-out served between two commands takes the queue away: the drain ends.
        CsCommandQueue *queue = m_pQueue;
        if (!queue)
            break;
        CsCommandEntry entry;
        if (!queue->TryPop(entry))
            break;
        if (entry.code == CsCommand::Stop) {
            stopped = true;
            break;
        }
        if (!quit)
            quit.emplace();
        DispatchCommand(entry);
        if (!*alive)
            return 0;

        // Serve the window messages that arrived meanwhile (and a request to quit), while
        // commands are still waiting. Paints, timers and input wait for the event loop: a
        // repaint of the room after every command would cost more than the commands. Each
        // look into Qt's queue wakes the event loop up (a system call) while other events wait
        // there, so the queue is looked into only when a message is waiting, and for a quit
        // request posted from another thread after the first command and then every
        // millisecond.
        if (m_pQueue && m_pQueue->Size() > 0 && QCoreApplication::instance()) {
            if (WindowMessageEvent::Pending() > 0)
                QCoreApplication::sendPostedEvents(nullptr, WindowMessageEvent::eventType());
            const bool quitDue =
                !sinceQuitCheck.isValid() || sinceQuitCheck.nsecsElapsed() >= 1000000;
            if (*alive && quitDue) {
                sinceQuitCheck.start();
                QCoreApplication::sendPostedEvents(QCoreApplication::instance(), QEvent::Quit);
            }
            if (!*alive)
                return 0;
            if (quit->Seen()) {
                m_bDraining = false;
                return 0;
            }
        }
        // At the end of its slice the drain leaves the rest to its next call, so that paints,
        // timers and input get their turn in a long burst.
        if (sliceNs > 0 && sinceStart.nsecsElapsed() >= sliceNs && m_pQueue
            && m_pQueue->Size() > 0) {
            sliceOver = true;
            break;
        }
    }
    m_bDraining = false;
    return stopped ? -1 : sliceOver ? 1 : 0;
}

void XConfManager::DispatchCommand(const CsCommandEntry &entry)
{
    using namespace CsCommand;
    ICsHandler *cs = m_pCsHandler;
    IUserHandler *users = m_pUserHandler;
    const uint32_t value = entry.value;

    auto fixed = [&entry](auto &block) {
        if (CsPayload::ReadFixed(entry.block, block))
            return true;
        WarnDropped(entry.code, entry.block.size());
        return false;
    };

    switch (entry.code) {
    case ConfStatus5:
        if (cs)
            cs->OnConfStatus5(int32_t(value));
        break;
    case RemovedFromConf:
        if (cs)
            cs->OnCloseDialog(value & 0xFFFF, 0);
        break;
    case MediaState: {
        CS_MEDIA_STATE_BLOCK block;
        if (fixed(block) && cs)
            cs->OnUserStateNotify(block.mediaId, block.code, block.flag);
        break;
    }
    case ConfDataChanged: {
        CsPayload::ConfDataChange change;
        if (!CsPayload::ReadConfDataChange(entry.block, change)) {
            WarnDropped(entry.code, entry.block.size());
            break;
        }
        RefreshConfData();
        if (cs)
            cs->OnConfNotice(change.header.offset, change.length, change.data);
        break;
    }
    case SelfRecordsChanged:
        if ((value & 0xFFFF) == GetSelfUserId())
            RefreshSelf();
        break;
    case ConfMessageBox:
        if (cs)
            cs->OnConfMessageBox(value);
        break;
    case RecordingNote:
        if (cs)
            cs->OnConfNotice13(value);
        break;
    case UserChannels:
    case UserEnter: {
        std::vector<ST_USER_ITEM_DEPT> records;
        if (!CsPayload::ReadUserItems(entry.block, records)) {
            WarnDropped(entry.code, entry.block.size());
            break;
        }
        if (!users)
            break;
        for (ST_USER_ITEM_DEPT &record : records) {
            if (entry.code == UserEnter)
                users->OnUserEnter(&record);
            else
                users->OnUserListItem(&record);
        }
        break;
    }
    case Presenter: {
        CS_PRESENTER_BLOCK block;
        if (!fixed(block))
            break;
        RefreshConfData();
        if (users)
            users->HandleLeadingStatus(block.userId, block.state, block.secondState);
        break;
    }
    case UserRight: {
        CS_USER_RIGHT_BLOCK block;
        if (!fixed(block))
            break;
        RefreshConfData();
        if (users)
            users->OnUserRightChanged(block.userId, block.value, block.state);
        break;
    }
    case ControlBarState:
        RefreshConfData();
        if (cs)
            cs->OnConfStatus7(value);
        break;
    case Transmit: {
        CsPayload::Transmit transmit;
        if (!CsPayload::ReadTransmit(entry.block, transmit)) {
            WarnDropped(entry.code, entry.block.size());
            break;
        }
        if (cs)
            cs->OnTransmitCommand(transmit.header.toUser, transmit.header.fromUser,
                                  transmit.header.subCommand, transmit.data, transmit.length);
        break;
    }
    case UserQuit: {
        std::vector<CS_USER_QUIT_ITEM> records;
        if (!CsPayload::ReadQuitItems(entry.block, records)) {
            WarnDropped(entry.code, entry.block.size());
            break;
        }
        for (const CS_USER_QUIT_ITEM &record : records) {
            if (users)
                users->OnUserQuit(record.userId, record.secondId, record.value8,
                                  record.value12);
            if (m_pUserManager)
                m_pUserManager->Slot11(record.userId);
        }
        break;
    }
    case BroadcastVideo: {
        CS_BROADCAST_BLOCK block;
        if (fixed(block) && cs)
            cs->OnBroadcastVideo(block.mediaId, block.code, block.start, block.value);
        break;
    }
    case FloorState: {
        CS_FLOOR_BLOCK block;
        if (fixed(block) && cs)
            cs->OnUserVideoChanged(block.userId, block.state, block.secondState, block.value);
        break;
    }
    case ConfDataRefresh:
        RefreshConfData();
        if (cs)
            cs->Slot9(value);
        break;
    case DocToolsFlag:
        RefreshConfData();
        if (cs)
            cs->OnConfFlag(uint8_t(value & 0xFF));
        break;
    case TimeNotice: {
        CS_TIME_NOTICE_BLOCK block;
        if (fixed(block))
            OnConfTimeNotice(block.kind, block.a, block.b, block.c, block.d);
        break;
    }
    case Duration:
        OnConfDuration(value);
        break;
    default:
        QV_LOG_DEBUG("不了解的CS命令");
        break;
    }
}

void XConfManager::OnConfTimeNotice(uint8_t kind, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    QV_LOG_INFO("服务器总数 %d %d %d %d", int(a), int(b), int(c), int(d));
    switch (kind) {
    case 1:
        if (m_pUserManager)
            ShowMessage(ConfText::Format(GetLangString(kTextOverLicence),
                                         (long long)a - (long long)b - (long long)c),
                        0, 0x12);
        break;
    case 2:
        ShowMessage(ConfText::Format(GetLangString(kTextEndsInMinutes), (long long)d), 0, 0x12);
        break;
    case 3:
        ShowMessage(GetLangString(kTextTimeOver), 3, 0x12);
        CloseRoomWithoutAsking();
        break;
    default:
        QV_LOG_INFO("当前会议分钟数正常 %d-%d-%d-%d", int(a), int(b), int(c), int(d));
        break;
    }
}

void XConfManager::OnConfDuration(uint32_t seconds)
{
    const uint32_t hours = seconds / 3600;
    const uint32_t minutes = (seconds % 3600) / 60;
    QString duration;
    switch (CConfigManger::Instance().GetUiValue()) {
    case 0:
        duration = QStringLiteral("%1小时%2分钟").arg(hours).arg(minutes);
        break;
    case 1:
        duration = QStringLiteral("%1h%2m").arg(hours).arg(minutes);
        break;
    default:
        duration = QStringLiteral("%1小時%2分鐘").arg(hours).arg(minutes);
        break;
    }
    const int result =
        ShowMessage(ConfText::Format(GetLangString(kTextDuration), duration), 60, 0x17);
    if (result == IDOK)
        CloseRoomWithoutAsking();
    else if (m_pCsManager)
        m_pCsManager->Slot32();
}

void XConfManager::CloseRoomWithoutAsking()
{
    if (!m_pOwner)
        return;
    m_pOwner->SetExitWithoutAsking();
    if (HWND room = m_pOwner->GetRoomHwnd())
        ::PostMessage(room, WM_CLOSE);
}
