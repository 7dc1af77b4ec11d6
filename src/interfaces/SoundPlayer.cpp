/*
 * Each player keeps one clip, made by the first Play that reaches the library, reused by later
 * ones and released on destruction.
 */
#include "interfaces/SoundPlayer.h"

#include "interfaces/IMultimedia.h"
#include "interfaces/MultimediaLibrary.h"

CSoundPlayer::~CSoundPlayer()
{
    // A clip was made only once the library was there.
    if (m_clip)
        MultimediaLibrary::Get()->ReleaseSoundClip(m_clip);
}

bool CSoundPlayer::Play(const QString &path)
{
    if (!m_clip) {
        IMultimedia *multimedia = MultimediaLibrary::Get();
        if (!multimedia)
            return false;
        m_clip = multimedia->CreateSoundClip();
    }
    m_clip->Play(path);
    return true;
}

void CSoundPlayer::Stop()
{
    // Stopping before any Play does not load the library.
    if (m_clip)
        m_clip->Stop();
}
