/*
 * The first matching test decides: an unknown clock gives 10 frames per second whatever the
 * processor count.
 */
#include "record/RecordQuality.h"

RecordQuality ChooseRecordQuality(std::uint32_t cpuMhz, std::uint32_t cpuCount)
{
    if (cpuMhz == 0)
        return {512000, 10};
    if (cpuCount < 4)
        return {384000, 6};
    if (cpuMhz < 2001)
        return {384000, 7};
    if (cpuMhz < 3001)
        return {384000, 8};
    return {768000, 10};
}
