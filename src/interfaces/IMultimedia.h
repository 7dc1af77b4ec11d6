#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

// One sound file played at a time (the ring of a call, the room's sound effects).
class ISoundClip
{
public:
    // Plays the file from its start, ending what the clip played before.
    virtual void Play(const QString &path) = 0;
    virtual void Stop() = 0;

protected:
    ~ISoundClip() = default;
};

// The system's sound and camera devices and the playing of sound files, from the program's
// multimedia library (QV_CreateMultimedia; on Qt Multimedia, which brings the sound server's
// client and a dozen sound-file libraries with it). One object per process, kept until the
// process ends. UI thread, but for the device lists.
class IMultimedia
{
public:
    // The ids of the sound devices in the system's order: 1 capture, any other playback.
    // Safe from any thread.
    virtual QStringList AudioDeviceIds(int flow) = 0;
    // The ids of the cameras in the system's order. Safe from any thread.
    virtual QStringList CameraIds() = 0;
    // A clip to play sound files with; given back with ReleaseSoundClip.
    virtual ISoundClip *CreateSoundClip() = 0;
    virtual void ReleaseSoundClip(ISoundClip *clip) = 0;
    // Calls `changed` on the UI thread whenever a sound device or camera is plugged or removed,
    // until the object returned is deleted (by its owner).
    virtual QObject *WatchDevices(std::function<void()> changed) = 0;

protected:
    ~IMultimedia() = default;
};
