#pragma once

#include "platform/WinTypes.h"

#include <cstdint>

class IAudioEngine;
class IMediaHandler;
class IRecordHandler;
class IVideoCapture;
class IVideoRenderer;

// One channel object of the media library (RIDazav_CreateChannel), owned by the library and
// released with RIDazav_ReleaseChannel. Channel 0 carries the own first camera and the audio
// and receives and renders every source of the other participants; channels 1 to 6 carry
// further own cameras; channel 7 is the broadcast channel. Operations keep their positions.
class IMediaChannel
{
public:
    virtual void Slot0() = 0;                                                           // 0
    virtual void Slot1() = 0;                                                           // 1
    virtual void Slot2() = 0;                                                           // 2
    virtual void Init(IMediaHandler *handler) = 0;                                      // 3
    virtual IAudioEngine *GetAudioEngine() = 0;                                         // 4
    virtual IVideoCapture *GetCapture() = 0;                                            // 5
    // 6: the renderer of a source while it is rendered; null otherwise.
    virtual IVideoRenderer *GetPlayer(std::uint16_t mediaId) = 0;                       // 6
    virtual int Login(std::uint16_t mediaId, const char *serverAddress, std::uint16_t port,
                      std::uint32_t a, std::int32_t b) = 0;                             // 7
    virtual void Logout() = 0;                                                          // 8
    virtual void SetUseTCP(std::uint8_t flag) = 0;                                      // 9
    virtual int StartReceive(std::uint16_t mediaId, std::uint32_t value) = 0;           // 10
    virtual int StopReceive(std::uint16_t mediaId) = 0;                                 // 11
    // 12: renders a source into a window of the client. The library posts `notifyMessage`
    // (wParam: the media id) to the window once the first picture was drawn, and hands every
    // picture to the window through the window host (IMediaWindowHost::PostFrame).
    virtual int Render(std::uint16_t mediaId, std::uint16_t renderTag, std::uint32_t value,
                       HWND window, std::uint32_t notifyMessage) = 0;                   // 12
    virtual int StopRender(std::uint16_t mediaId) = 0;                                  // 13
    // 14: shows (1) or pauses (0) the pictures of a rendered source.
    virtual void EnableVideo(std::uint16_t mediaId, std::uint32_t on) = 0;              // 14
    // 15: registers (1, handler) or removes (0, null) the local recorder.
    virtual void SetRecordHandler(std::uint32_t on, IRecordHandler *handler) = 0;       // 15
    virtual void SetOwnVideoState(std::uint32_t on) = 0;                                // 16
    virtual void SetServerAddress(const char *address) = 0;                             // 17
    // 18: the network samples of the streams the channel receives, back to back: 6 bytes each,
    // a u16 media id and a u32 quality value (higher is better). *length holds the buffer's
    // size in bytes on the way in and the bytes written on the way out; whole samples only.
    virtual void GetNetSamples(std::uint8_t *samples, std::uint32_t *length) = 0;       // 18

protected:
    ~IMediaChannel() = default;
};
