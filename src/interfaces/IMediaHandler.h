#pragma once

#include <cstdint>

// The callbacks of the media library, implemented by the conference-room controller and handed
// to every channel object with IMediaChannel::Init. Called on the library's own threads; the
// implementation posts window messages instead of doing work there. Operations keep their
// positions.
class IMediaHandler
{
public:
    virtual void OnConnectedMediaServer(std::int32_t status) = 0;                       // 0
    virtual void OnConnectedStreamServer(std::int32_t status) = 0;                      // 1
    virtual void OnMediaMsg3010(std::uint32_t unused, std::int32_t status) = 0;         // 2
    virtual void OnMediaSlot3(std::uint16_t mediaId, std::uint8_t value) = 0;           // 3
    virtual void OnMediaMsg3013(std::uint32_t unused, std::int32_t status) = 0;         // 4
    virtual void OnMediaMsg300F(std::int32_t status) = 0;                               // 5
    virtual void OnMediaMsg3012(std::int32_t status) = 0;                               // 6
    virtual void OnMediaMsg3018(std::uint16_t value) = 0;                               // 7

protected:
    ~IMediaHandler() = default;
};
