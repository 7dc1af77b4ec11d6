#pragma once

#include "interfaces/IMultimedia.h"

#include <QSoundEffect>

// A sound file played through Qt Multimedia's sound effect.
class CSoundClip final : public ISoundClip
{
public:
    void Play(const QString &path) override;
    void Stop() override;

private:
    QSoundEffect m_sound;
};
