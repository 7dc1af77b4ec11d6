#pragma once

#include <cstdint>

// Through this interface the media library hands the conference audio to the local recording
// while a recorder is registered with its channels: 16-bit signed mono PCM at 16,000 samples per
// second, normally in blocks of 640 bytes (20 ms). Called on the media library's own thread.
class IRecordHandler
{
public:
    virtual void OnAudioData(std::uint32_t source, const std::uint8_t *data,
                             std::uint16_t length) = 0;
    virtual void OnExtraData(std::uint32_t source, const std::uint8_t *data,
                             std::uint16_t length) = 0;

protected:
    ~IRecordHandler() = default;
};
