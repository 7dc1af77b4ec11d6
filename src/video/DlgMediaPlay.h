#pragma once

#include "interfaces/MediaPlayParams.h"
#include "video/IMediaControlOwner.h"
#include "video/LayoutContentWnd.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class BCMenu;
class CDlgMediaControl;
class CDlgPopSwitch;
class CBitSlider;
class CXEBmpButton;
class IMediaPlayHost;
class IVideoCapture;
class IVideoRenderer;

// The media-play window of the video area: a participant chooses a local audio or video file
// and broadcasts it to the conference as the broadcast channel (channel 7) of his own media id;
// the window shows the broadcast picture. The layout manager creates it when it is first asked
// for (the room asks once its first frame is drawn), stacked between the document and
// screen-view windows, and hands it the controller (SetHost); the controller starts a
// broadcast with StartBroadcast and ends it with StopMediaPlay, DetachPlayer and
// ReleaseChannelUser when the media sharing stops.
//
// While a file plays, a top bar offers choosing another file, the bit-rate menu, pause / play
// and close; the control panel floats over the bottom of the picture while the pointer is
// there; a right click chooses how the picture fits the window. At the end the file plays again
// from the start. UI thread only; the lock guards the file source and the player against the
// calls that replace or clear them.
class CDlgMediaPlay : public CLayoutContentWnd, public IMediaControlOwner
{
public:
    enum : int {
        IdClose = 1029,
        IdTitle = 1082,
        IdStart = 1097,
        IdPause = 1098,
        IdChoose = 1099,
        IdBitrate = 1100,
        IdRight = 1101,
        IdSlider = 1102,
        IdInfo = 1103,
        IdPlay = 1104,
    };
    enum : UINT {
        CmdProfileFirst = 40000,    // .. 40006: the bit-rate profiles
        CmdNetMode = 40007,
        CmdFitShape = 32778,
        CmdFitFill = 32779,
        CmdFit4x3 = 32780,
        CmdFit16x9 = 32781,
        CmdFitRelayout = 32782,
        CmdStopShareMedia = 32836,  // the room's command that ends the media sharing
    };
    static constexpr UINT WM_CHANGE_VOLUME = WM_USER + 2000;
    static constexpr UINT_PTR kPositionTimer = 1000;
    static constexpr UINT_PTR kGuardTimer = 8888;
    static constexpr UINT kGuardMs = 5000;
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
    bool NetModeOption() const { return m_bOption; }
    int FitMode() const { return m_fitMode; }

    // The part of `area` the picture of a w x h video takes in fit mode 0 (its own shape), 1
    // (the whole area), 2 (4:3) or 3 (16:9); a video without a size fills the area.
    static QRect FitRect(const QRect &area, int videoWidth, int videoHeight, int mode);
    // Where the control panel floats over a window (screen rectangle) at a display scale.
    static QRect PanelRect(const QRect &window, double scale);

    // Lets the user choose a file and broadcasts it; 1 on success, 0 when nothing started
    // (no conference mode 2, cancelled, path too long, the media library refused the file).
    int StartBroadcast();
    // StartBroadcast from the window's buttons: after a success no other file can be chosen
    // for five seconds.
    int StartBroadcastWithTimer() override;

    // Playback, as the control panel asks for it.
    void Pause() override;
    void Resume() override;
    void Seek(double seconds) override;
    void SetVolume(int percent) override;
    void SetQualityMode(int mode) override;

    // The bit-rate menu as the button shows it (rebuilt each time).
    std::unique_ptr<BCMenu> BuildBitrateMenu();
    // The fit-mode panel of the right click, filled (created on first use).
    CDlgPopSwitch *FitModePanel();
    // Runs a command of the window's menus (the bit-rate and fit-mode ids).
    void OnCommand(UINT id);
    CDlgMediaControl *Panel() const { return m_pPanel.get(); }
    CXEBmpButton *Button(int id) const;
    CBitSlider *Slider() const { return m_pSlider; }
    // The rectangle the picture was last given (window coordinates).
    QRect PictureRect() const { return m_pictureRect; }
    bool HasVideoArrived() const { return m_bVideoArrived; }
    // The newest picture the window shows (null before the first).
    const QImage &CurrentPicture() const { return Frame(); }
    // Where that picture is drawn (window coordinates; empty: the whole window), as the
    // window was when it was made.
    const QRect &CurrentPictureTarget() const { return FrameTarget(); }
    // Shows or hides the panel for a pointer at a point of the window.
    void TrackPointer(const QPoint &local);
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
    void UpdateTexts() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void OnTimer(UINT_PTR id) override;

private:
    QString ChooseFile();
    void ReleaseChannelUserField();
    // Runs a playback command on the file source; skipped while there is none.
    void Control(int command);
    void SetProfile(int profile);
    void ApplyNetMode();
    void ApplyFit(int mode);
    void Layout();
    void PlacePanel();
    void RefreshPosition();
    LRESULT OnVideoArrived(WPARAM wParam, LPARAM lParam);
    LRESULT OnChangeVolume(WPARAM wParam, LPARAM lParam);
    LRESULT OnFileNotice(WPARAM wParam, LPARAM lParam);
    LRESULT OnCommandMessage(WPARAM wParam, LPARAM lParam);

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
    std::unique_ptr<CDlgMediaControl> m_pPanel;
    std::unique_ptr<CDlgPopSwitch> m_pFitPanel;
    std::unique_ptr<BCMenu> m_pBitrateMenu;
    std::vector<CXEBmpButton *> m_buttons;     // children of the window
    CBitSlider *m_pSlider = nullptr;
    QRect m_pictureRect;
    int m_fitMode = 1;
    bool m_bVideoArrived = false;
    bool m_bNarrow = false;
    int m_durationSeconds = 0;
    int m_positionSeconds = 0;
};
