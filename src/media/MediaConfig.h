#pragma once

#include "media/DeviceParams.h"

#include <QString>

#include <array>
#include <cstdint>

// The local audio and video settings: the settable block (ST_DEVICE_PARAM) and its neighbours
// (FEC level, max-bitrate table, level set, screen-stream channel), read from ConfigVideo.ini
// and Client.ini and written back.
class CMediaConfig
{
public:
    static constexpr int kMaxLevels = 20;

    struct Paths
    {
        QString clientIni;
        QString videoIni;
    };
    // What the media library and the process settings give the read.
    struct Inputs
    {
        int captureDevices = 0;
        int playbackDevices = 0;
        int cameras = 0;
        std::uint8_t useTcp = 0;
        bool singleCamera = true;
    };

    explicit CMediaConfig(Paths paths);

    const Paths &GetPaths() const { return m_paths; }

    // Clears everything to the state after construction.
    void Reset();
    // Loads the block and its neighbours.
    void Read(const Inputs &inputs);
    // Writes the block back as it stands. The endpoint ids of the chosen audio devices go to
    // Client.ini when given (non-null).
    void Write(const QString *playbackEndpoint, const QString *captureEndpoint) const;

    // Fills the record's two qualities and bitrates from level `level` of `levelSet`; a level
    // text with fewer than four numbers leaves them as they were.
    void LoadVideoLevels(std::uint8_t level, std::uint8_t codec, ST_CHANNEL_PARAM &record,
                         int levelSet) const;
    // Picks the level set by frame width; other widths keep the current one.
    void SelectLevelSet(int width, int height);
    // The frame size of a size index; 320 x 240 outside 0..23.
    static void GetVideoSize(int sizeIndex, int *width, int *height);

    ST_DEVICE_PARAM &Param() { return m_param; }
    const ST_DEVICE_PARAM &Param() const { return m_param; }
    std::uint8_t FecLevel() const { return m_fecLevel; }
    // Entry of the max-bitrate table; 0 outside it.
    std::uint16_t MaxBitrate(int level) const;
    int LevelSet() const { return m_levelSet; }
    int ScreenStreamChannel() const { return m_screenStreamChannel; }

private:
    void ReadChannel(int channel, ST_CHANNEL_PARAM &record, bool broadcast);

    Paths m_paths;
    ST_DEVICE_PARAM m_param{};
    std::uint8_t m_fecLevel = 3;
    std::array<std::uint16_t, kMaxLevels + 1> m_maxBitrate{};
    int m_levelSet = 1;
    int m_screenStreamChannel = -1;
};
