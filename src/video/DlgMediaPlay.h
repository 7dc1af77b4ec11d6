#pragma once

#include "interfaces/MediaPlayParams.h"
#include "video/LayoutContentWnd.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

class IMediaPlayHost;
class IVideoCapture;
class IVideoRenderer;

// The media-play window of the video area: a participant chooses a local audio or video file
// and broadcasts it to the conference as the broadcast channel (channel 7) of his own media id;
// the window shows the broadcast picture. The layout manager creates it beside the document
// and screen-view windows and hands it the controller (SetHost); the controller starts a
// broadcast with StartBroadcast and ends it with StopMediaPlay, DetachPlayer and
// ReleaseChannelUser when the media sharing stops.
//
// This is the window as the room uses it today: the playback panel, the bit-rate menu and the
// fit modes come with the window's own controls. UI thread only; the lock guards the file
// source and the player against the calls that replace or clear them.
class CDlgMediaPlay : public CLayoutContentWnd
{
public:
    static constexpr int kProfiles = 7;
    static constexpr std::uint32_t kDefaultBitrate = 150000;
    static constexpr std::uint32_t kDefaultQuality = 85;

    // Chooses the file to broadcast; an empty text when the user cancelled.
    using FileChooser = std::function<QString(QWidget *parent)>;

    explicit CDlgMediaPlay(QWidget *parent);
    ~CDlgMediaPlay() override;

    void SetHost(IMediaPlayHost *host) { m_host = host; }
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }

    // Reads the bit-rate profiles ("AVMedia1" .. "AVMedia7" of the video configuration).
    void ReadProfiles(const QString &configVideoIni);
    std::uint32_t ProfileBitrate(int profile) const;
    int CurrentProfile() const { return m_profile; }

    // Lets the user choose a file and broadcasts it; 1 on success, 0 when nothing started
    // (no conference mode 2, cancelled, path too long, the media library refused the file).
    int StartBroadcast();
    // Ends the broadcast.
    void StopMediaPlay();
    // Forgets the player and the file source (the library released them).
    void DetachPlayer();
    // Ends the reception that the broadcast held for the controller's media-channel user.
    void ReleaseChannelUser();

    bool IsBroadcasting() const { return m_bBroadcasting; }
    const QString &FileName() const { return m_fileName; }
    const QString &FilePath() const { return m_filePath; }
    const MediaPlayParams &Params() const { return m_params; }
    bool HasFileSource() const;

private:
    QString ChooseFile();
    void ReleaseChannelUserField();

    IMediaPlayHost *m_host = nullptr;
    FileChooser m_chooseFile;
    MediaPlayParams m_params{};
    std::array<std::uint32_t, kProfiles> m_bitrates{};
    std::array<std::uint32_t, kProfiles> m_qualities{};
    int m_profile = 5;
    bool m_bOption = true;
    bool m_bBroadcasting = false;
    mutable std::mutex m_lock;
    IVideoCapture *m_pSource = nullptr;
    IVideoRenderer *m_pPlayer = nullptr;
    QString m_filePath;
    QString m_fileName;
};
