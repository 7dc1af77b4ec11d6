// The screen-sharing and remote-control steps of the room that send commands to the other
// clients: announcing the own screen, asking for, answering and withdrawing control.
#include "core/XMainFrame.h"

#include "interfaces/SubCommandCodes.h"
#include "core/XConfManager.h"
#include "core/XMainFrameMessages.h"
#include "foundation/ConfigManger.h"

void XMainFrame::AnnounceScreen(uint8_t state)
{
    if (!m_pConfManager)
        return;
    // Starts out zeroed, so a state of 0 sends an empty record with neither user id nor value.
    ST_SCREEN_ANNOUNCE announce{};
    if (state) {
        announce.state = state;
        announce.userId = GetSelfUserId();
        announce.value = m_serverAddr.screenValue;
    }
    m_pConfManager->SendConfCommand(0, SUBCOMMAND_SCREEN, &announce, sizeof announce);
}

void XMainFrame::WithdrawControlRequest()
{
    // A request that is still pending is withdrawn with the cancel value; "refused" (2) is the
    // controlled side's answer and would tell the peer the opposite of what happened.
    const uint16_t peer = m_wRemoteControlID;
    // The local state is reset even when there is no peer or no connection to tell; only the
    // message depends on them.
    m_bRemoteControl = 0;
    m_nRemoteControlValue = 0;
    const uint8_t cancel = 0;
    if (m_pConfManager && peer)
        m_pConfManager->SendConfCommand(peer, SUBCOMMAND_REQUESTCONTROL, &cancel, 1);
    m_wRemoteControlID = 0;
}

int XMainFrame::StartOwnScreenShare()
{
    if (!GetScreenShare())
        return 0;
    // The value 1 marks the own screen as the one being shared, and StopOwnScreenShare acts only
    // on that value. SendRequestControl treats 2 as a remote screen to go back to.
    m_bScreenBroadcast = 1;
    AnnounceScreen(1);
    if (m_pConfManager) {
        // The six bytes start at userId, so the leading state is left out. StopOwnScreenShare
        // later passes six zero bytes at the same offset to wipe the entry.
        ST_SCREEN_ANNOUNCE announce{1, GetSelfUserId(), m_serverAddr.screenValue};
        m_pConfManager->AccessConfData(0, 6, &announce.userId, 1);
    }
    m_strStatus = GetLangString(361);
    AddNoteText(m_strStatus);
    ShowMsgTip(m_strStatus);
    return 1;
}

void XMainFrame::StopOwnScreenShare()
{
    // Nothing is announced or noted unless the own screen is being shared, so a repeated stop is
    // harmless to the other clients' state.
    if (!GetScreenShare() || m_bScreenBroadcast != 1 || !m_pConfManager)
        return;
    m_bScreenBroadcast = 0;
    AnnounceScreen(0);
    const uint8_t none[6] = {};
    m_pConfManager->AccessConfData(0, sizeof none, none, 1);
    m_strStatus = GetLangString(364);
    AddNoteText(m_strStatus);
    ShowMsgTip(m_strStatus);
}

void XMainFrame::SendRequestControl(uint16_t peer, uint8_t value)
{
    if (m_pConfManager && peer)
        m_pConfManager->SendConfCommand(peer, SUBCOMMAND_REQUESTCONTROL, &value, 1);
    // Zero ends control, 1 records a pending request to the peer, and another value drops the
    // stored peer and request. The message goes out first in each case.
    if (value == 0) {
        // Tested before the reset below, since it tells whether a controlled view is running and
        // has to be stopped.
        if (m_bRemoteControl == 1) {
            if (IScreenShare *screen = GetScreenShare())
                screen->StopView(1);
            RelayoutPanels();
        }
        m_bRemoteControl = 0;
        m_wRemoteControlID = 0;
        // Control has ended but the remote screen is still shared, so viewing it starts again on
        // its channel.
        if (m_bScreenBroadcast == 2) {
            if (IScreenShare *screen = GetScreenShare())
                screen->StartView(m_wRemoteChannelID, m_serverAddr.screenValue);
            RelayoutPanels();
        }
    } else if (value == 1) {
        m_wRemoteControlID = peer;
        m_nRemoteControlValue = 1;
    } else {
        m_wRemoteControlID = 0;
        m_nRemoteControlValue = 0;
    }
}

void XMainFrame::RespondControl(uint32_t granted)
{
    if (IScreenShare *screen = GetScreenShare())
        screen->Slot7();
    m_strStatus = GetLangString(granted ? 2428 : 2440);
    if (!granted)
        m_bRemoteControl = 0;
    AddNoteText(m_strStatus);
    ShowMsgTip(m_strStatus);
    // Reduced to 0 or 1, so a granted value of 256 is not cut to 0 by the one-byte answer.
    const uint8_t answer = granted ? 1 : 0;
    if (m_pConfManager && m_wRemoteControlID)
        m_pConfManager->SendConfCommand(m_wRemoteControlID, SUBCOMMAND_RESPONSTCONTROL, &answer, 1);
    // The status text was needed only for the note and the tip.
    m_strStatus.clear();
}
