#pragma once

#include "interfaces/SubCommandCodes.h"

#include <QByteArray>

#include <cstdint>
#include <functional>

// Camera requests between participants: sub-command 0x107 carries two bytes, the channel of
// the media source (media id & 7) and the camera action.

struct RemoteCameraCommand
{
    int channel = 0;
    int action = 0;
};

// The payload of sub-command 0x107 for a request on media source mediaId.
QByteArray BuildCameraCommand(std::uint16_t mediaId, std::uint8_t action);

// Reads a received 0x107 payload (both bytes signed). False, and logged, when fewer than two
// bytes arrived or the channel is not one of the eight channels.
bool ParseCameraCommand(const void *data, int length, RemoteCameraCommand *command);

// Sends a conference data message (target user id, sub-command, payload); true when sent.
using SendCameraCommandFn =
    std::function<bool(std::uint16_t targetUserId, std::uint16_t subCommand, const QByteArray &)>;
// Steers the own camera of a channel.
using LocalCameraFn = std::function<void(unsigned channel, int action)>;

// A camera request of the camera strip for media source mediaId: when the source belongs to
// another participant (mediaId & 0xFFF8 is not ownUserId), sub-command 0x107 goes to him;
// otherwise the own camera of channel mediaId & 7 is steered.
void RouteCameraRequest(std::uint16_t mediaId, std::uint8_t action, std::uint16_t ownUserId,
                        const SendCameraCommandFn &send, const LocalCameraFn &local);
