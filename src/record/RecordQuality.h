#pragma once

#include <cstdint>

// Video bit rate and frame rate of a local recording, chosen from the processor.
struct RecordQuality
{
    std::uint32_t bitRate;    // bits per second
    std::uint16_t frameRate;  // frames per second
};

// cpuMhz is 0 when the processor clock could not be read.
RecordQuality ChooseRecordQuality(std::uint32_t cpuMhz, std::uint32_t cpuCount);
