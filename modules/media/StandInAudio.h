#pragma once

#include "interfaces/IAudioEngine.h"

#include <atomic>
#include <map>
#include <mutex>

// The audio engine of channel 0: remembers the chosen devices and options; there is no sound.
// Whether capture was asked for (with or without a device) decides whether channel 0 sends its
// tone through a loopback server.
class StandInAudio final : public IAudioEngine
{
public:
    std::uint8_t StartCapture(std::uint8_t deviceIndex) override;
    void StopCapture() override;
    int InitPlayback(std::uint8_t deviceIndex) override;
    void StopPlayback() override;
    int GetOption(std::uint32_t option, std::int32_t *value) override;
    int SetOption(std::uint32_t option, const std::uint32_t *value) override;
    void Slot6() override {}
    void Slot7() override {}
    void Slot8() override {}
    void Slot9() override {}
    int StartPcmPlayback() override { return 1; }
    int PlayPcm(const std::uint8_t *, std::uint32_t) override { return 1; }
    void StopPcmPlayback() override {}
    void SetNotifyWindow(HWND window) override;

    bool CaptureAskedFor() const { return m_askedFor.load(); }

private:
    std::mutex m_mutex;
    std::map<std::uint32_t, std::int32_t> m_options;
    bool m_capturing = false;
    std::atomic<bool> m_askedFor{false};
    bool m_playing = false;
    HWND m_notify = nullptr;
};
