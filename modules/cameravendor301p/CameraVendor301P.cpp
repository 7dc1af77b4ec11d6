// The SU-301P camera library as the client calls it: plain C names for the motor and camera
// functions. Each call is appended to a call log that StandIn_TakeCallLog hands out.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#define STANDIN_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::mutex g_mutex;
std::string g_calls;
bool g_open = false;

void Record(const std::string &call)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls += call;
    g_calls += ';';
}

} // namespace

STANDIN_EXPORT void MotoUp() { Record("MotoUp"); }
STANDIN_EXPORT void MotoDown() { Record("MotoDown"); }
STANDIN_EXPORT void MotoRight() { Record("MotoRight"); }
STANDIN_EXPORT void MotoLeft() { Record("MotoLeft"); }

STANDIN_EXPORT bool OpenCam(int index)
{
    Record("OpenCam(" + std::to_string(index) + ")");
    std::lock_guard<std::mutex> lock(g_mutex);
    g_open = index == 0;
    return g_open;
}

STANDIN_EXPORT bool CloseCam()
{
    Record("CloseCam");
    std::lock_guard<std::mutex> lock(g_mutex);
    const bool was = g_open;
    g_open = false;
    return was;
}

// One camera.
STANDIN_EXPORT int GetCamNum()
{
    Record("GetCamNum");
    return 1;
}

// The caller's buffer holds 512 characters.
STANDIN_EXPORT bool GetCamName(int index, char *name)
{
    Record("GetCamName(" + std::to_string(index) + ")");
    if (index != 0 || !name)
        return false;
    std::snprintf(name, 512, "%s", "SU-301P stand-in camera");
    return true;
}

// Copies the calls so far ("GetCamNum;OpenCam(0);MotoLeft;") with a NUL into buffer and
// forgets them; returns the length copied.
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
