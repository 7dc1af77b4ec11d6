#pragma once

#include <array>
#include <cstdint>

// The room's conference state that the participant callbacks, the sub-command handlers, the
// remote control and the sharing operations read and write. One instance, owned by whoever
// wires these classes together (the room controller); everything runs on the UI thread.
struct CRoomControlState
{
    // View state: 0 no screen sharing, 1 the own screen is shared, 2 a remote screen is viewed.
    uint8_t screenBroadcast = 0;
    // 0 none, 1 this client controls a remote screen, 2 a peer controls the own screen.
    uint8_t remoteControl = 0;
    uint16_t remoteControlId = 0;       // media id of the remote-control peer
    uint16_t remoteChannelId = 0;       // media id of the screen viewed or assisted
    uint8_t assistState = 0;            // 0 none, 1 invited, 2 assisting
    // A control request of this client waits for its answer from requestPeer.
    bool controlRequestPending = false;
    uint16_t requestPeer = 0;
    bool peerBusy = false;
    // A peer's control request waits for the user's answer in a question box.
    uint16_t askingPeer = 0;
    bool questionCancelled = false;
    // 0 none, 1 the own media file is broadcast, 2 a peer's broadcast is shown.
    uint8_t mediaShareState = 0;

    uint16_t presenterId = 0;
    uint16_t previousPresenterId = 0;
    bool presenterFlag = false;
    bool speaking = false;
    bool monitorMode = false;
    bool receiversAdded = false;

    bool syncedLayoutSet = false;
    std::array<uint8_t, 100> syncedLayout{};
    // Who sent that layout (the chair).
    uint16_t syncedLayoutFrom = 0;

    uint32_t removedValue = 0;
    bool removalFlag1 = false;
    bool removalFlag2 = false;
    bool closeWithoutConfirmation = false;

    bool operator==(const CRoomControlState &) const = default;
};
