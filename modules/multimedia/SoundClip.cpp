/*
 * Plays one local file at a time, stopping the previous sound first.
 */
#include "SoundClip.h"

#include <QUrl>

void CSoundClip::Play(const QString &path)
{
    m_sound.stop();
    m_sound.setSource(QUrl::fromLocalFile(path));
    m_sound.play();
}

void CSoundClip::Stop()
{
    m_sound.stop();
}
