#pragma once

#include <cstddef>
#include <cstdint>

// What a speed test reports about one server (filled by the library, supplied by the caller).
#pragma pack(push, 1)
struct SpeedTestResult
{
    uint8_t state;                // 0: 1 once a probe was answered or lost
    int32_t delayMs;              // 1: round-trip time of the answered probes
    uint32_t throughputKBps;      // 5: bytes per millisecond both ways
    uint32_t probesSent;          // 9
    uint32_t probesAnswered;      // 13
    int32_t lossPercent;          // 17: 0..100; 100 = unreachable
    uint8_t reserved21[3];        // 21
};
#pragma pack(pop)
static_assert(sizeof(SpeedTestResult) == 24);
static_assert(offsetof(SpeedTestResult, delayMs) == 1);
static_assert(offsetof(SpeedTestResult, lossPercent) == 17);

// One speed test of the speed-test library: Start measures the address in the background
// (probes of `probeBytes` bytes, each lost after `timeoutMs`) and returns at once; GetResult
// may be called at any time for the latest figures.
class IVRDSpeedTest
{
public:
    virtual int Start(const char *address, int probeBytes, int timeoutMs) = 0;
    virtual int Slot2() = 0;
    virtual int GetResult(SpeedTestResult *result) = 0;

protected:
    ~IVRDSpeedTest() = default;
};

// The library's two kinds of test, made and released by these exports (the first kind's pair
// is the module table's factory and release).
inline constexpr const char *kVRDSpeedCreateTestB = "VRDSpeed_CreateTestB";
inline constexpr const char *kVRDSpeedDestroyTestB = "VRDSpeed_DestroyTestB";
using VRDSpeed_CreateTestFn = IVRDSpeedTest *(*)();
using VRDSpeed_DestroyTestFn = void (*)(IVRDSpeedTest *);
