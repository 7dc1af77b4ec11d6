/*
 * Carries out device commands that arrive from other members of the room. OnSubCommand picks the
 * action by code; changes to device parameters and cameras must first pass IsForOwnDevices, which
 * compares the target with this client's media id and asks HasDeviceRights about the sender. What
 * passes is handed to the media manager.
 */
#include "media/MediaCommandHandler.h"

#include "foundation/Log.h"
#include "media/DeviceParamCheck.h"
#include "media/DeviceParams.h"
#include "media/XMediaManager.h"

#include "camera/CameraRequest.h"

#include <cstring>

CMediaCommandHandler::CMediaCommandHandler(XMediaManager &media) : m_media(media) {}

void CMediaCommandHandler::SetRightsPredicate(RightsPredicate predicate)
{
    m_rights = std::move(predicate);
}

// Without a predicate only this client itself has the right; sender 0 is refused even while the
// own id is still 0.
bool CMediaCommandHandler::HasDeviceRights(std::uint16_t sender) const
{
    if (m_rights)
        return m_rights(sender);
    return sender != 0 && sender == m_media.OwnMediaId();
}

bool CMediaCommandHandler::IsForOwnDevices(std::uint16_t from, std::uint16_t to,
                                           const char *what) const
{
    const std::uint16_t own = m_media.OwnMediaId();
    // An own id of 0 matches nobody, so a command addressed to 0 is dropped too.
    if (own == 0 || to != own) {
        QV_LOG_WARN("%s from %u to %u is not for this client's devices; dropped", what,
                    unsigned(from), unsigned(to));
        return false;
    }
    if (!HasDeviceRights(from)) {
        QV_LOG_WARN("%s from %u refused: no right to change the devices", what, unsigned(from));
        return false;
    }
    return true;
}

// True means the code is known, not that the command was carried out: malformed or refused ones
// are logged or dropped and still return true. False leaves the code to the caller.
bool CMediaCommandHandler::OnSubCommand(std::uint16_t from, std::uint16_t to, std::uint16_t code,
                                        const void *data, std::uint16_t length)
{
    switch (code) {
    case SUBCOMMAND_GETDEVPARAM:
        m_media.SendDeviceParams(from);
        return true;
    case SUBCOMMAND_SETDEVPARAM: {
        // The exact size is required before the copy below, which reads a whole structure from the
        // data.
        if (!data || length != sizeof(ST_DEVICE_PARAM)) {
            QV_LOG_WARN("device parameters from %u with length %u ignored", unsigned(from),
                        unsigned(length));
            return true;
        }
        if (!IsForOwnDevices(from, to, "device parameters"))
            return true;
        ST_DEVICE_PARAM param;
        std::memcpy(&param, data, sizeof param);
        // The limits are read anew for each command, so the values are checked against the device
        // and format counts the library reports now.
        DeviceParamLimits limits;
        const CMediaLibrary &library = m_media.Library();
        limits.captureDevices = library.CaptureDeviceCount();
        limits.playbackDevices = library.PlaybackDeviceCount();
        limits.audioFormats = library.AudioFormatCount();
        limits.maxVideoCount = XMediaManager::kMaxCaptureChannels;
        limits.levels = CMediaConfig::kMaxLevels;
        QString why;
        if (!CheckDeviceParam(param, limits, &why)) {
            QV_LOG_WARN("device parameters from %u refused: %s", unsigned(from),
                        qUtf8Printable(why));
            return true;
        }
        m_media.ApplyDeviceParams(static_cast<const std::uint8_t *>(data), length);
        return true;
    }
    case SUBCOMMAND_CAMERA: {
        RemoteCameraCommand command;
        // Parsed before the rights check, so a malformed command is dropped without a refusal
        // being logged.
        if (!ParseCameraCommand(data, length, &command))
            return true;
        if (!IsForOwnDevices(from, to, "camera command"))
            return true;
        m_media.ControlCamera(command.channel, command.action);
        return true;
    }
    default:
        return false;
    }
}
