#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

// The audio engine of the media library, handed out by channel 0 (IMediaChannel::
// GetAudioEngine) and owned by the library. Operations keep their positions.
class IAudioEngine
{
public:
    // Option ids of GetOption/SetOption.
    enum Option : std::uint32_t {
        OptionAns = 1,
        OptionAec = 2,
        OptionAgc = 3,
        OptionAutoVol = 4,
        OptionSpeakerVolume = 5,
        OptionMicVolume = 6,
        // Mutes, 0 or 1. The microphone test clears the speaker mute while it runs.
        OptionMicMute = 7,
        OptionSpeakerMute = 8,
        OptionMicTestSwitch = 8,
        OptionLocalPlay = 9,
        OptionMicLevel = 101,
        OptionSpeakerLevel = 102,
        OptionVad = 103,
        OptionFec = 104,
        OptionFormatId = 107,
    };

    // 0: starts capturing from the capture device of that index; the state (0 = not capturing).
    virtual std::uint8_t StartCapture(std::uint8_t deviceIndex) = 0;                    // 0
    virtual void StopCapture() = 0;                                                     // 1
    // 2: opens the playback device of that index; 0 on failure.
    virtual int InitPlayback(std::uint8_t deviceIndex) = 0;                             // 2
    virtual void StopPlayback() = 0;                                                    // 3
    // 4: reads an option; 0 when the option is unknown.
    virtual int GetOption(std::uint32_t option, std::int32_t *value) = 0;               // 4
    virtual int SetOption(std::uint32_t option, const std::uint32_t *value) = 0;        // 5
    virtual void Slot6() = 0;                                                           // 6
    virtual void Slot7() = 0;                                                           // 7
    virtual void Slot8() = 0;                                                           // 8
    virtual void Slot9() = 0;                                                           // 9
    // 10 .. 12: a PCM playback stream of 16 kHz mono 16-bit blocks (the speaker test).
    virtual int StartPcmPlayback() = 0;                                                 // 10
    virtual int PlayPcm(const std::uint8_t *data, std::uint32_t length) = 0;            // 11
    virtual void StopPcmPlayback() = 0;                                                 // 12
    // 13: the window told about audio device events; null for none.
    virtual void SetNotifyWindow(HWND window) = 0;                                      // 13

protected:
    ~IAudioEngine() = default;
};
