/*
 * Turns calls from the IM library into messages for the window kept in m_startup, which is read
 * afresh at each post. Invitations, failed or repeated log-ins and state changes are posted; a
 * refusal or an added room member is only logged. An invitation passes the name filter first, so
 * an ignored one leaves just its log line.
 */
#include "app/XHandleManager.h"

#include "conference/CoreMessages.h"
#include "foundation/ConfigManger.h"
#include "foundation/Log.h"
#include "foundation/TextConvert.h"
#include "interfaces/RecordText.h"
#include "platform/WndCore.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

#include <cstring>

namespace {

constexpr unsigned kIgnoredNameTexts[] = {5120, 5123, 5378};

uint32_t TickCount()
{
    // Milliseconds cut to 32 bits, so the count wraps after about 49.7 days; compare two ticks by
    // unsigned subtraction.
    return uint32_t(QDeadlineTimer::current().deadline());
}

} // namespace

bool XHandleManager::IsIgnoredInvitation(const QString &confName)
{
    for (unsigned id : kIgnoredNameTexts) {
        // An empty marker must be skipped, since an empty pattern is found in every name and would
        // drop every invitation.
        const QString marker = GetLangString(id);
        if (marker.isEmpty() || marker == QLatin1String("Not found"))
            continue;
        // A marker with a "%s" (someone's instant meeting) matches any text in its place.
        QString pattern = QRegularExpression::escape(marker);
        // The escaping has already put a backslash before the percent sign, hence the search for
        // "\%s": "%s-room" becomes "\%s\-room" and then ".*\-room".
        pattern.replace(QLatin1String("\\%s"), QLatin1String(".*"));
        if (confName.contains(QRegularExpression(pattern)))
            return true;
    }
    return false;
}

unsigned XHandleManager::LoginFailedTextId(int32_t errorId)
{
    switch (errorId) {
    case 0x1006:
        return 1771;
    case 0x8007:
        return 5027;
    default:
        return 5030;
    }
}

void XHandleManager::OnInvite(const ST_CONF_INVITE *invite)
{
    QV_LOG_INFO("收到邀请账号入会");
    if (!invite)
        return;
    ST_CONF_INVITE_RECEIVED copy{};
    std::memcpy(&copy.invite, invite, sizeof(ST_CONF_INVITE));
    copy.receiptTick = TickCount();
    const QString name = CTextConvert::ToCString(RecordText::Narrow(copy.invite.confName));
    if (IsIgnoredInvitation(name))
        return;
    ::PostMessage(m_startup.load(), WM_CONF_INVITE, 0, 0, MakeMessageData(copy));
}

void XHandleManager::OnInviteRefused(uint32_t)
{
    QV_LOG_INFO("收到邀请被对方拒绝消息");
}

void XHandleManager::HandleIMLoginFailed(int32_t errorId)
{
    // The id goes through uint32_t so that a negative one is not sign-extended: -1 arrives as
    // 0xFFFFFFFF.
    QV_LOG_WARN("HandleIMLoginFailed IM服务器返回的错误ID:%d", errorId);
    ::PostMessage(m_startup.load(), WM_IM_LOGIN_FAILED, WPARAM(uint32_t(errorId)));
}

void XHandleManager::OnBookedRoomMemberAdded()
{
    QV_LOG_INFO("收到预约会议室增加人员");
}

void XHandleManager::OnRepeatLogin()
{
    QV_LOG_INFO("IM HAS RECEIVED THE REPEAT LOGIN ERR MSG");
    ::PostMessage(m_startup.load(), WM_REPEAT_LOGIN);
}

void XHandleManager::OnImSlot5(uint32_t, uint32_t, uint32_t) {}

void XHandleManager::OnTrayUpdate(uint8_t state)
{
    ::PostMessage(m_startup.load(), WM_IM_STATE, WPARAM(state));
}
