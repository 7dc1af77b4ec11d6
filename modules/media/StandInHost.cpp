#include "StandInHost.h"

#include "StandInAudio.h"

StandInHost &StandInHost::Instance()
{
    static StandInHost host;
    return host;
}

void StandInHost::SetAudio(StandInAudio *audio)
{
    std::lock_guard lock(m_mutex);
    m_audio = audio;
}

void StandInHost::ReleaseAudio(const StandInAudio *audio)
{
    std::lock_guard lock(m_mutex);
    if (m_audio == audio)
        m_audio = nullptr;
}

QAudioDevice StandInHost::PlaybackDevice()
{
    std::lock_guard lock(m_mutex);
    return m_audio ? m_audio->PlaybackDevice() : QAudioDevice();
}

bool StandInHost::SpeakerMuted()
{
    std::lock_guard lock(m_mutex);
    return m_audio && m_audio->SpeakerMuted();
}
