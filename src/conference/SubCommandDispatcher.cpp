/*
 * Takes each sub-command from another client through a fixed row of gates before anything acts on
 * it: is the data present, does its length fit the code, does the sender hold the right. What
 * passes goes by code to remote control, sharing, the panels, the media handler or the room
 * itself. The order matters, because the rights check already reads the first byte and the typed
 * reads rely on the checked length. The outcome stays in m_lastResult until the next command
 * replaces it.
 */
#include "conference/SubCommandDispatcher.h"

#include "conference/IRoomControllerOps.h"
#include "conference/PanelOps.h"
#include "conference/RemoteControl.h"
#include "conference/RoomControlState.h"
#include "conference/SenderRights.h"
#include "conference/ShareState.h"
#include "conference/SubCommandRecords.h"
#include "interfaces/SubCommandCodes.h"

#include "camera/CameraRequest.h"
#include "foundation/Log.h"
#include "media/MediaCommandHandler.h"

#include <cstring>

namespace {

constexpr uint16_t kDeviceBlockBytes = 4481;   // the whole device parameter block
constexpr uint16_t kSettableDeviceBytes = 207; // its settable part (ST_DEVICE_PARAM)
constexpr uint16_t kLayoutBytes = 100;

// Copies the bytes out instead of casting the pointer, since the buffer may not be aligned for T.
// The caller must know that sizeof(T) bytes are there; LengthFits ensures it for the types read
// here.
template <typename T>
T Read(const uint8_t *data)
{
    T value;
    std::memcpy(&value, data, sizeof value);
    return value;
}

bool SameUser(uint16_t a, uint16_t b)
{
    // 0x1231 and 0x1236 both reduce to 0x1230 and count as one user; 0x1238 is another.
    return (a & 0xFFF8) == (b & 0xFFF8);
}

} // namespace

CSubCommandDispatcher::CSubCommandDispatcher(IRoomControllerOps &ops, CRoomControlState &state,
                                             const CSenderRights &rights,
                                             CRemoteControl &control, CShareState &share,
                                             CPanelOps &panels)
    : m_ops(ops), m_state(state), m_rights(rights), m_control(control), m_share(share),
      m_panels(panels)
{
}

// Fixed layouts must match exactly, so a longer record is refused just like a shorter one. Codes
// not listed pass here, and Dispatch then ignores them.
bool CSubCommandDispatcher::LengthFits(uint16_t code, uint16_t length)
{
    switch (code) {
    case SUBCOMMAND_CHAT:
        return length >= 4;
    case SUBCOMMAND_SYNCWNDLAYOUT:
        return length == kLayoutBytes;
    case SUBCOMMAND_GETDEVPARAM:
    case SUBCOMMAND_GROUPSWITCH:
    case SUBCOMMAND_GROUPLEAVE:
    case SUBCOMMAND_DISSOLVE:
        return length == 0;
    case SUBCOMMAND_DEVPARAM:
        return length == kDeviceBlockBytes;
    case SUBCOMMAND_SETDEVPARAM:
        return length == kSettableDeviceBytes;
    case SUBCOMMAND_CAMERA:
        return length == 2;
    case SUBCOMMAND_SCREEN:
        return length == sizeof(ST_SUB_SCREEN);
    case SUBCOMMAND_MEDIA:
        return length == sizeof(ST_SUB_MEDIA);
    case SUBCOMMAND_ASSIST:
        return length == 1;
    case SUBCOMMAND_REQUESTASSIST:
        // Dispatch hands on the first byte alone, so longer data is accepted and its rest unused.
        return length >= 1;
    case SUBCOMMAND_RESPONSEASSIST:
        return length == sizeof(ST_SUB_RESPONSE_ASSIST);
    case SUBCOMMAND_GROUPUPDATE:
        return length == 2;
    case SUBCOMMAND_SOUND:
        return length <= 1;
    case SUBCOMMAND_REQUESTCONTROL:
        return length == 1;
    case SUBCOMMAND_RESPONSTCONTROL:
        return length == sizeof(ST_SUB_RESPONSE_CONTROL);
    case SUBCOMMAND_VIDEOCMD:
        return length == sizeof(ST_SUB_VIDEO_CMD);
    default:
        return true;
    }
}

// For screen and media commands the answer depends on the current sharing state, so it must be
// asked before the handler changes that state.
bool CSubCommandDispatcher::SenderMayChange(uint16_t code, uint16_t from,
                                            const uint8_t *data) const
{
    switch (code) {
    case SUBCOMMAND_SETDEVPARAM:
    case SUBCOMMAND_CAMERA:
    case SUBCOMMAND_DISSOLVE:
    case SUBCOMMAND_SYNCWNDLAYOUT:
        return m_rights.MayChange(code, from);
    case SUBCOMMAND_SCREEN: {
        if (data[0] != 0)
            return true;    // a sharing begins: nothing of this client is taken away
        if (m_state.screenBroadcast == 1)
            return m_rights.MayChange(code, from);
        // The viewed screen ends: its sharer, or the chair, says so.
        if (m_state.screenBroadcast == 2 && m_state.remoteChannelId != 0
            && !SameUser(from, m_state.remoteChannelId))
            return m_rights.MayChange(code, from);
        // Left are the sharer ending his own share under any of his media ids, an unknown sharer
        // (remoteChannelId 0) and no share at all. With screen 0x1231 viewed, a stop from 0x1234
        // arrives here.
        return true;
    }
    case SUBCOMMAND_MEDIA:
        // A stop needs the right when it would end the own media file; in other states it passes.
        if (data[0] == 0 && m_state.mediaShareState == 1)
            return m_rights.MayChange(code, from);
        return true;
    default:
        return true;
    }
}

void CSubCommandDispatcher::OnTransmitCommand(uint16_t to, uint16_t from, uint16_t code,
                                              const uint8_t *data, uint16_t length)
{
    m_lastResult = Dispatch(to, from, code, data, length);
}

CSubCommandDispatcher::Result CSubCommandDispatcher::Dispatch(uint16_t to, uint16_t from,
                                                              uint16_t code,
                                                              const uint8_t *data,
                                                              uint16_t length)
{
    QV_LOG_DEBUG("transmit to=%d from=%d sub=%d", int(to), int(from), int(code));
    if (!data && length > 0) {
        QV_LOG_WARN("sub-command 0x%x from %d without its %d bytes dropped", unsigned(code),
                    int(from), int(length));
        return Result::BadLength;
    }
    // Replaces a null pointer that came with length 0, so the code below can pass data on without
    // testing it. Being static, the byte outlives the call.
    static const uint8_t kNone = 0;
    if (!data)
        data = &kNone;
    // Must precede the rights check, which reads data[0] for screen and media commands.
    if (!LengthFits(code, length)) {
        QV_LOG_WARN("sub-command 0x%x from %d dropped: %d bytes do not fit its layout",
                    unsigned(code), int(from), int(length));
        return Result::BadLength;
    }
    if (!SenderMayChange(code, from, data)) {
        QV_LOG_WARN("sub-command 0x%x from %d dropped: the sender holds no right to it",
                    unsigned(code), int(from));
        return Result::NoRight;
    }

    // Handled means passed on: the called object may still do nothing, as OnMediaCommand does for
    // a start while media already runs.
    Result result = Result::Handled;
    switch (code) {
    case SUBCOMMAND_CHAT:
        m_ops.DeliverChat(to, from, data, length);
        break;
    case SUBCOMMAND_SYNCWNDLAYOUT:
        // Stored in monitor mode too, where it is not applied here; a later layout replaces an
        // earlier one.
        m_state.syncedLayoutSet = true;
        m_state.syncedLayoutFrom = from;
        std::memcpy(m_state.syncedLayout.data(), data, kLayoutBytes);
        // Before the receivers are added the controller keeps it for when they are.
        if (!m_state.monitorMode)
            m_ops.ApplySyncLayout(data, length);
        break;
    case SUBCOMMAND_GETDEVPARAM:
    case SUBCOMMAND_SETDEVPARAM:
    case SUBCOMMAND_CAMERA:
        // The media handler takes the sender first, the reverse of DeliverChat above.
        if (CMediaCommandHandler *media = m_ops.MediaCommands())
            media->OnSubCommand(from, to, code, data, length);
        else
            result = Result::Ignored;
        break;
    case SUBCOMMAND_DEVPARAM:
        m_ops.DeliverDeviceParams(data, length);
        break;
    case SUBCOMMAND_SCREEN: {
        // OnScreenCommand makes the same test; repeating it here turns the result into Ignored.
        if (!m_ops.HasScreenShare())
            return Result::Ignored;
        const auto screen = Read<ST_SUB_SCREEN>(data);
        m_share.OnScreenCommand(from, screen.startRecv, screen.sharerId, screen.shareValue);
        break;
    }
    case SUBCOMMAND_MEDIA:
        if (!m_ops.HasMediaPlayWindow())
            return Result::Ignored;
        m_share.OnMediaCommand(from, data[0]);
        break;
    case SUBCOMMAND_ASSIST:
        m_control.OnAssist(from, data[0]);
        break;
    case SUBCOMMAND_REQUESTASSIST:
        m_control.OnRequestAssist(from, data[0]);
        break;
    case SUBCOMMAND_RESPONSEASSIST:
        m_control.OnResponseAssist(from, data[0]);
        break;
    case SUBCOMMAND_GROUPUPDATE:
        m_panels.OnChatGroupCommand(Read<uint16_t>(data));
        break;
    case SUBCOMMAND_GROUPSWITCH:
        m_panels.SwitchGroupAudio();
        break;
    case SUBCOMMAND_GROUPLEAVE:
        m_panels.LeaveGroup();
        break;
    case SUBCOMMAND_DISSOLVE:
        m_panels.CloseRoomByCommand();
        break;
    case SUBCOMMAND_SOUND:
        if (!m_ops.HasUserList())
            return Result::Ignored;
        // The length is tested first, because an empty command has no sound byte to read. The byte
        // is a character: '2' (0x32) plays a sound, while the plain value 2 is ignored.
        if (length == 0)
            m_ops.StopSoundEffect();
        else if (data[0] >= '0' && data[0] <= '3')
            m_ops.PlaySoundEffect(char(data[0]));
        else
            result = Result::Ignored;
        break;
    case SUBCOMMAND_REQUESTCONTROL:
        m_control.OnRequestControl(from, data[0]);
        break;
    case SUBCOMMAND_RESPONSTCONTROL: {
        const auto answer = Read<ST_SUB_RESPONSE_CONTROL>(data);
        m_control.OnResponseControl(from, answer.result, answer.shareValue);
        break;
    }
    case SUBCOMMAND_VIDEOCMD: {
        const auto command = Read<ST_SUB_VIDEO_CMD>(data);
        m_panels.OnVideoCommand(command.action, command.mediaId);
        break;
    }
    // Such codes also passed both checks through their defaults, so a new code with a fixed layout
    // or a required right needs entries there as well as a case here.
    default:
        // 0x141 and every code without a handler: accepted and ignored.
        result = Result::Ignored;
        break;
    }
    return result;
}
