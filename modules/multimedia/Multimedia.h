/*
 * Declares the IMultimedia implementation, whose clips are created and released in pairs and whose
 * WatchDevices returns an object the caller owns.
 */
#pragma once

#include "interfaces/IMultimedia.h"

// The program's multimedia object on Qt Multimedia.
class CMultimedia final : public IMultimedia
{
public:
    QStringList AudioDeviceIds(int flow) override;
    QStringList CameraIds() override;
    ISoundClip *CreateSoundClip() override;
    void ReleaseSoundClip(ISoundClip *clip) override;
    QObject *WatchDevices(std::function<void()> changed) override;
};
