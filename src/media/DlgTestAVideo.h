#pragma once

#include "media/AvTestLogic.h"
#include "media/MediaDialogHost.h"
#include "ui/DlgCommon.h"

#include <map>
#include <memory>

class CComboBoxXP;
class CFormatTestThread;
class CQvPngButton;
class CQVBitSlider;
class CStaticVolume;
class CVideoRenderView;
class IAudioEngine;
class QCheckBox;
class QLabel;

// The audio/video test of the room: plays a test sound through the chosen speaker, lets the
// user hear his microphone, sets both volumes and the automatic gain, picks the microphone,
// speaker and camera, switches cameras on and off while showing their picture, and tries the
// test file of each media format on the broadcast channel. Every device action goes through
// the media manager and its audio engine. The room creates it hidden with its windows.
class CDlgTestAVideo : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 214;
    static constexpr UINT WM_VOLUME_CHANGED = WM_USER + 101;
    static constexpr UINT WM_FORMAT_PROGRESS = WM_USER + 1;
    enum ControlId {
        IdTitle = 1000,
        IdClose = 1029,
        IdTabAudio = 1379,
        IdTabVideo = 1364,
        IdTabFormat = 1253,
        IdMicLabel = 1181,
        IdMic = 1183,
        IdMicTest = 1185,
        IdMicVolumeLabel = 1186,
        IdMicVolume = 1184,
        IdMicVolumeText = 1187,
        IdMicMeter = 1189,
        IdSpeakerLabel = 1182,
        IdSpeaker = 1188,
        IdSpeakerTest = 1190,
        IdSpeakerVolumeLabel = 1193,
        IdSpeakerVolume = 1191,
        IdSpeakerVolumeText = 1194,
        IdSpeakerMeter = 1196,
        IdAgc = 1341,
        IdAgcLabel = 1342,
        IdHint = 1343,
        IdDevices = 1195,
        IdFeedback = 1208,
        IdCameraLabel = 1197,
        IdCamera = 1192,
        IdCameraOn = 1251,
        IdPreview = 1198,
        IdFormatText = 1254,
        IdFormatImage = 1255,
        IdFormatStart = 1256,
    };
    enum TimerId : UINT_PTR {
        TimerSpeakerFeed = 1,
        TimerMicLevel = 2,
        TimerSpeakerLevel = 3,
        TimerMicVolume = 4,
        TimerAnimation = 5,
    };
    enum Page { PageAudio = 0, PageVideo = 1, PageFormat = 2 };

    // host may be null: the dialog then works without a media manager.
    explicit CDlgTestAVideo(IMediaDialogHost *host, QWidget *parent = nullptr);
    ~CDlgTestAVideo() override;

    // Page 0, the device lists filled, centred and shown.
    void ShowCentered();
    // The status bar's camera button.
    void SetCamera(bool on);
    void FillCameraList();
    void ResetSelection() { m_cameras.Reset(); }
    void UpdateTexts();

    void SetPage(int page);
    int GetPage() const { return m_nPage; }
    void OnCommand(int id);
    void OnMicChoice(int index);
    void OnSpeakerChoice(int index);
    void OnCameraChoice(int index);
    void StartFormatTest();
    void StopFormatTest();

    bool IsSpeakerTestRunning() const { return m_bSpeakerTest; }
    // The pieces of the test sound the audio engine has taken since the speaker test started.
    uint32_t SpeakerPiecesTaken() const { return m_nSpeakerPieces; }
    bool IsMicTestRunning() const { return m_bMicTest; }
    bool IsFormatTestRunning() const { return m_bFormatRunning; }
    bool IsFormatTestCompleted() const { return m_bFormatCompleted; }
    const AvTest::CCameraBits &CameraBits() const { return m_cameras; }
    const std::vector<AvTest::FormatEntry> &FormatEntries() const;
    uint16_t PreviewSourceId() const { return m_wPreviewId; }
    CVideoRenderView *Preview() const { return m_preview; }
    QWidget *GetDlgItem(int id) const;
    // Where the format test looks for its files ("test.mp4" ...); the program's directory.
    void SetTestFileDir(const QString &dir) { m_strTestDir = dir; }
    // The speaker test's sound file.
    void SetSoundFile(const QString &path);

protected:
    // Closed by the window manager (its close key): as the close button.
    void reject() override;
    void OnTimer(UINT_PTR id) override;
    void PaintBackground(QPainter &painter) override;

private:
    void CreateControls();
    void LayoutControls();
    void Place(int id, int x, int y, int cx, int cy);
    void ShowPageControls();
    void FillAudioLists();
    void StartSpeakerTest();
    void StopSpeakerTest();
    void StartMicTest();
    void StopMicTest();
    void ToggleAgc();
    void ToggleCamera();
    void SwitchCamera(int camera, bool on);
    void StartPreview();
    void ReleasePreview();
    void OnVolumeChanged(WPARAM controlId);
    LRESULT OnFormatProgress(WPARAM wParam, LPARAM lParam);
    void ShowFormatReport();
    void OpenFeedback();
    void NotifyCameraButton();
    int CameraCount() const;
    bool SingleCamera() const;
    int ChosenCamera() const;
    XMediaManager *Media() const { return m_host ? m_host->MediaManager() : nullptr; }
    IAudioEngine *Engine() const;
    QString VideoIni() const;
    QString ClientIni() const;
    bool ReadOption(uint32_t option, int32_t *value) const;
    bool WriteOption(uint32_t option, int32_t value) const;

    IMediaDialogHost *m_host;
    std::map<int, QWidget *> m_items;
    QLabel *m_title = nullptr;
    CQvPngButton *m_close = nullptr;
    CQvPngButton *m_tabs[3] = {};
    CComboBoxXP *m_mic = nullptr;
    CComboBoxXP *m_speaker = nullptr;
    CComboBoxXP *m_camera = nullptr;
    CQvPngButton *m_micTest = nullptr;
    CQvPngButton *m_speakerTest = nullptr;
    CQVBitSlider *m_micVolume = nullptr;
    CQVBitSlider *m_speakerVolume = nullptr;
    QLabel *m_micVolumeText = nullptr;
    QLabel *m_speakerVolumeText = nullptr;
    CStaticVolume *m_micMeter = nullptr;
    CStaticVolume *m_speakerMeter = nullptr;
    QCheckBox *m_agc = nullptr;
    QCheckBox *m_cameraOn = nullptr;
    QLabel *m_hint = nullptr;
    CQvPngButton *m_devices = nullptr;
    QLabel *m_feedback = nullptr;
    CVideoRenderView *m_preview = nullptr;
    QLabel *m_formatText = nullptr;
    QLabel *m_formatImage = nullptr;
    CQvPngButton *m_formatStart = nullptr;

    int m_nPage = PageAudio;
    int m_nCapture = 0;
    int m_nPlayer = 0;
    int m_nLocalPlay = 0;
    int m_nAgc = 0;
    int32_t m_nSavedOption8 = 0;
    bool m_bOption8Saved = false;
    int m_nMicVolume = 0;
    int m_nSpeakerVolume = 0;
    bool m_bSpeakerTest = false;
    bool m_bMicTest = false;
    bool m_bFormatRunning = false;
    bool m_bFormatCompleted = false;
    bool m_bClosing = false;
    int m_nAnimFrame = 0;
    AvTest::CCameraBits m_cameras;
    AvTest::CSpeakerFeed m_feed;
    uint32_t m_nSpeakerPieces = 0;
    std::vector<AvTest::FormatEntry> m_formatEntries;
    std::unique_ptr<CFormatTestThread> m_formatThread;
    uint16_t m_wPreviewId = 0;
    QString m_strTestDir;
};
