#include "StandInAudio.h"

#include "StandInDevices.h"

std::uint8_t StandInAudio::StartCapture(std::uint8_t deviceIndex)
{
    std::lock_guard lock(m_mutex);
    m_askedFor.store(true);
    // Without a capture device there is nothing to capture from.
    m_capturing = deviceIndex < StandInDevices::CaptureDevices().size();
    return m_capturing ? 1 : 0;
}

void StandInAudio::StopCapture()
{
    std::lock_guard lock(m_mutex);
    m_askedFor.store(false);
    m_capturing = false;
}

int StandInAudio::InitPlayback(std::uint8_t deviceIndex)
{
    std::lock_guard lock(m_mutex);
    m_playing = deviceIndex < StandInDevices::PlaybackDevices().size();
    return m_playing ? 1 : 0;
}

void StandInAudio::StopPlayback()
{
    std::lock_guard lock(m_mutex);
    m_playing = false;
}

int StandInAudio::GetOption(std::uint32_t option, std::int32_t *value)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_options.find(option);
    if (!value || it == m_options.end())
        return 0;
    *value = it->second;
    return 1;
}

int StandInAudio::SetOption(std::uint32_t option, const std::uint32_t *value)
{
    if (!value)
        return 0;
    std::lock_guard lock(m_mutex);
    m_options[option] = std::int32_t(*value);
    return 1;
}

void StandInAudio::SetNotifyWindow(HWND window)
{
    std::lock_guard lock(m_mutex);
    m_notify = window;
}
