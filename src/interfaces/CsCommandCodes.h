#pragma once

#include <cstdint>

// Codes of the conference-server command queue. Value codes carry a plain 32-bit value, block
// codes a byte block laid out as in CsPayloadBlocks.h.
namespace CsCommand {

enum Code : uint32_t {
    Stop = 0,                 // the library gave up the connection
    ConfStatus5 = 0x30b,      // value
    RemovedFromConf = 0x310,  // value: conference id
    MediaState = 0x351,       // block CS_MEDIA_STATE_BLOCK
    ConfDataChanged = 0x365,  // block CS_CONF_DATA_HEADER + data
    SelfRecordsChanged = 0x367, // value: user id
    ConfMessageBox = 0x383,   // value
    RecordingNote = 0x387,    // value
    UserChannels = 0x504,     // block: ST_USER_ITEM_DEPT records
    UserEnter = 0x506,        // block: ST_USER_ITEM_DEPT records
    Presenter = 0x509,        // block CS_PRESENTER_BLOCK
    UserRight = 0x50b,        // block CS_USER_RIGHT_BLOCK
    ControlBarState = 0x50c,  // value
    Transmit = 0x513,         // block CS_TRANSMIT_HEADER + data
    UserQuit = 0x515,         // block: CS_USER_QUIT_ITEM records
    BroadcastVideo = 0x553,   // block CS_BROADCAST_BLOCK
    FloorState = 0x555,       // block CS_FLOOR_BLOCK
    ConfDataRefresh = 0x557,  // value
    DocToolsFlag = 0x558,     // value
    TimeNotice = 0x565,       // block CS_TIME_NOTICE_BLOCK
    Duration = 0x566,         // value: seconds
};

// Whether the code's payload is a byte block (else it is a plain value, or nothing for Stop).
constexpr bool IsBlockCode(uint32_t code)
{
    switch (code) {
    case MediaState:
    case ConfDataChanged:
    case UserChannels:
    case UserEnter:
    case Presenter:
    case UserRight:
    case Transmit:
    case UserQuit:
    case BroadcastVideo:
    case FloorState:
    case TimeNotice:
        return true;
    default:
        return false;
    }
}

} // namespace CsCommand
