#pragma once

#include <QString>

class ISoundClip;

// Plays one sound file at a time through a clip of the multimedia library (MultimediaLibrary),
// made on the first Play: the library is loaded when a sound is first played. UI thread.
class CSoundPlayer
{
public:
    CSoundPlayer() = default;
    ~CSoundPlayer();

    CSoundPlayer(const CSoundPlayer &) = delete;
    CSoundPlayer &operator=(const CSoundPlayer &) = delete;

    // Plays the file from its start, ending what played before; false when the multimedia
    // library cannot be loaded.
    bool Play(const QString &path);
    // Ends what plays; nothing when nothing was played.
    void Stop();

private:
    ISoundClip *m_clip = nullptr;
};
