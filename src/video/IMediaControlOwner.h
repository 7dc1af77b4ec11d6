#pragma once

// What the media control panel asks of the window it floats over (the media-play window):
// playback, volume and quality of the broadcast file, and choosing another file. UI thread.
class IMediaControlOwner
{
public:
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void Seek(double seconds) = 0;
    // The volume in percent: 0 silent .. 100 full.
    virtual void SetVolume(int value) = 0;
    // 0 low, 1 medium, 2 high.
    virtual void SetQualityMode(int mode) = 0;
    // Chooses a file and broadcasts it; non-zero on success.
    virtual int StartBroadcastWithTimer() = 0;

protected:
    ~IMediaControlOwner() = default;
};
