/*
 * Packs, checks and routes camera requests. A media id holds the owner's user id in its upper 13
 * bits and the channel in its lower three, and this split decides whether a request is sent away
 * or handled locally.
 */
#include "camera/CameraRequest.h"

#include "foundation/Log.h"

namespace {
constexpr int kChannelCount = 8;
}

QByteArray BuildCameraCommand(std::uint16_t mediaId, std::uint8_t action)
{
    QByteArray data(2, '\0');
    data[0] = static_cast<char>(mediaId & 7);
    data[1] = static_cast<char>(action);
    return data;
}

bool ParseCameraCommand(const void *data, int length, RemoteCameraCommand *command)
{
    if (!data || length < 2) {
        QV_LOG_WARN("camera command too short: %d bytes", length);
        return false;
    }
    // Read as signed, a channel byte of 0xFF becomes -1 and is refused below.
    const auto *bytes = static_cast<const signed char *>(data);
    const int channel = bytes[0];
    if (channel < 0 || channel >= kChannelCount) {
        QV_LOG_WARN("camera command for unknown channel %d", channel);
        return false;
    }
    // A null command is allowed and leaves just the check.
    if (command) {
        command->channel = channel;
        command->action = bytes[1];
    }
    return true;
}

void RouteCameraRequest(std::uint16_t mediaId, std::uint8_t action, std::uint16_t ownUserId,
                        const SendCameraCommandFn &send, const LocalCameraFn &local)
{
    // Media id 0x012B gives owner 0x0128 and channel 3.
    const std::uint16_t owner = mediaId & 0xFFF8;
    if (owner != ownUserId) {
        if (!send || !send(owner, SUBCOMMAND_CAMERA, BuildCameraCommand(mediaId, action)))
            QV_LOG_WARN("camera request to user %u not sent", unsigned(owner));
        return;
    }
    if (local)
        local(mediaId & 7u, action);
}
