#pragma once

#include <cstdint>

// The play record of a broadcast media file; defined with the broadcast window.
struct MediaPlayParams;

#pragma pack(push, 1)
// A frame size that a camera offers.
struct ST_VIDEO_FORMAT
{
    std::int32_t width;
    std::int32_t height;
};
#pragma pack(pop)
static_assert(sizeof(ST_VIDEO_FORMAT) == 8);

// The capture object of one channel (IMediaChannel::GetCapture), owned by the library.
// Operations keep their positions.
class IVideoCapture
{
public:
    // The commands of PlayControl.
    enum PlayCommand : int {
        PlayApplyPause = 0,     // pause or go on as the record's paused flag says
        PlaySeek = 3,           // go to the record's position
        PlayRefresh = 4,        // write the duration and the position into the record
        PlayApplyVolume = 5,    // play at the record's volume
    };

    // 0: starts capturing camera `device` and sending it; non-zero on success.
    virtual int Start(int device, int codec, int encodeMode, int frameRate, int qualityNormal,
                      int bitRateNormal, int qualityBig, int bitRateBig, int maxBitRate,
                      int width, int height, std::uint32_t extra) = 0;                  // 0
    virtual void Slot1(std::uint8_t value) = 0;                                         // 1
    virtual void Slot2() = 0;                                                           // 2
    // 3, 4: the inputs of the camera; GetSourceName gives > 0 on success (UTF-16).
    virtual int GetSourceCount() = 0;                                                   // 3
    virtual int GetSourceName(int index, char16_t *name, int capacity) = 0;             // 4
    virtual void SelectSource(std::uint8_t input) = 0;                                  // 5
    // 6, 7: the frame sizes the camera offers; GetFormat gives >= 0 on success.
    virtual int GetFormatCount() = 0;                                                   // 6
    virtual int GetFormat(int index, ST_VIDEO_FORMAT *format) = 0;                      // 7
    virtual void SetNetMode(int mode, int a, int b) = 0;                                // 8
    virtual void Slot9() = 0;                                                           // 9
    virtual void Slot10() = 0;                                                          // 10
    virtual void StopCapture() = 0;                                                     // 11
    // 12: plays a media file (or the test file) as this channel's source; non-zero on
    // success.
    virtual int StartPlay(int channel, int codec, int encodeMode, int frameRate,
                          int qualityNormal, int bitRateNormal, int qualityBig, int bitRateBig,
                          int maxBitRate, int width, int height,
                          const MediaPlayParams *params) = 0;                           // 12
    // 13: steers the file that StartPlay plays; reads and writes the record from byte 512 on.
    // 0 when no file plays or the command is unknown.
    virtual int PlayControl(MediaPlayParams *params, int command) = 0;                  // 13
    virtual void StopPlay() = 0;                                                        // 14
    virtual void EnableSend(std::uint32_t on) = 0;                                      // 15
    // 16: false once the camera was unplugged.
    virtual bool IsDeviceOk() = 0;                                                      // 16

protected:
    ~IVideoCapture() = default;
};
