#pragma once

#include <cstdint>

// The process-wide conference parameters: copied from the conference information record and
// the log-in record at each conference log-in; read by the media and room windows.
struct ConfParams
{
    uint8_t layoutKind = 0;           // information byte 0: the room's first layout
    uint8_t layoutFlag = 0;           // information byte 2: 1 starts in the document layout
    uint16_t maxBitrate = 0;
    uint8_t maxBroadcastVideos = 0;   // a broadcast starts only below it
    uint8_t maxChannels = 0;
    uint8_t value8 = 0;
    uint8_t value9 = 0;
    uint16_t maxFrameWidth = 0;
    uint16_t maxFrameHeight = 0;
    uint8_t value14 = 0;
    uint16_t maxSpeakers = 0;
    uint16_t maxOpenDocs = 0;         // the conference's maximum plus 2
    uint8_t docToolsFlag = 0;         // log-in record byte 69, then the server's mode reports
    bool infoFlag4 = false;           // information flags bit 2: the recording runs on the server
};

extern ConfParams g_ConfParams;
