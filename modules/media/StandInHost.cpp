#include "StandInHost.h"

#include "StandInAudio.h"

#include <QCoreApplication>

StandInHost &StandInHost::Instance()
{
    static StandInHost host;
    return host;
}

StandInHost::StandInHost()
{
    // The shared threads end with the application, while Qt still serves them, and not at the
    // end of the process: work left to them then has nothing to go to.
    qAddPostRoutine([] {
        StandInHost &host = Instance();
        host.m_renders.Stop();
        host.m_pacer.Stop();
    });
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
