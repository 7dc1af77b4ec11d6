// The SU-320 camera library as the client calls it: ZX_Control(direction, address) with the
// directions 0 up, 1 down, 2 left, 3 right. Each call is appended to a call log that
// StandIn_TakeCallLog hands out.

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::string g_calls;

} // namespace

STANDIN_EXPORT void ZX_Control(int direction, int address)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls += "ZX_Control(" + std::to_string(direction) + "," + std::to_string(address) + ");";
}

// Copies the calls so far ("ZX_Control(2,5);") with a NUL into buffer and forgets them;
// returns the length copied.
STANDIN_EXPORT int StandIn_TakeCallLog(char *buffer, int capacity)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!buffer || capacity <= 0)
        return 0;
    const int n = std::min(static_cast<int>(g_calls.size()), capacity - 1);
    std::memcpy(buffer, g_calls.data(), static_cast<std::size_t>(n));
    buffer[n] = '\0';
    g_calls.clear();
    return n;
}
