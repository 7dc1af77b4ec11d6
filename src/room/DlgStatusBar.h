#pragma once

#include "room/NetTipPrompt.h"
#include "room/StatusBarAudio.h"
#include "ui/PanelPressWatch.h"
#include "ui/RoomPanel.h"

#include <functional>
#include <memory>
#include <vector>

class CDlgNetTip;
class CDlgPopSPL;
class CDlgPopSwitch;
class CDlgVolumeControl;
class CQvPngButton;
class CTransparentStatic;
class IAudioEngine;
class IRoomController;

// The room's status bar along the bottom: the camera, microphone and speaker buttons (the
// latter two open a volume pop-up while the pointer is over them and animate while sound
// flows), the audio/video test, the status label, the local-recording panel, the speak-request
// and floor buttons, the more button with the presenter's menu, the recording state and the
// network icon with its tip. Every 200 ms it polls the audio engine.
class CDlgStatusBar : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 140;
    enum ControlId {
        IdCamera = 1047,
        IdSpeaker = 1048,
        IdMic = 1049,
        IdRecordPanel = 1052,
        IdStatus = 1053,
        IdNet = 1238,
        IdSpeak = 1250,
        IdFloor = 1251,
        IdAvTest = 1253,
        IdMore = 1322,
        IdRecordState = 1364,
    };
    enum TimerId : UINT_PTR {
        TimerMicPopup = 1002,
        TimerSpeakerPopup = 1003,
        TimerAudioPoll = 1004,
        TimerLatePanels = 2010,
    };
    static constexpr int kMicSliderId = 101;
    static constexpr int kSpeakerSliderId = 102;
    static constexpr UINT kPollMs = 200;
    // The presenter's menu.
    static constexpr UINT kMenuItems[5] = {32833, 32834, 32835, 32837, 32863};

    explicit CDlgStatusBar(QWidget *parent);
    ~CDlgStatusBar() override;

    // What the bar asks of the conference (null: nothing is asked).
    void SetController(IRoomController *controller);
    // The room's local recording: start (true) or stop (false), and whether one runs.
    void SetRecordCalls(std::function<void(bool)> startStop, std::function<bool()> isRecording);
    // Where the bar's commands go (the audio/video test button sends IdAvTest to the room).
    void SetCommandSink(std::function<void(UINT)> sink) { m_commandSink = std::move(sink); }
    // The clock of the network tip's 90 s (ms); tests give their own.
    void SetClock(std::function<uint32_t()> clock) { m_clock = std::move(clock); }

    // ---- Local recording
    void StartLocalRecord();
    void StopLocalRecord();
    void StopRecordIfActive();
    // Stops a running recording and remembers to start it again (connection loss).
    void PauseRecord();
    void ResumeRecord();
    // Stops a running recording when the conference is neither open nor in another state.
    void CheckRecording();
    void UpdateRecordState();
    void ShowRecordPanel(int showCommand);
    bool IsRecordPanelShown() const { return m_bRecordPanel; }

    // ---- Network
    // 0 poor, 1 fair, 2 good.
    void SetNetState(uint16_t grade);
    uint16_t GetNetState() const { return m_nNetState; }
    // The tip over the network icon (the icon's click).
    void ShowNetTip();
    CDlgNetTip *GetNetTip() const { return m_pNetTip.get(); }

    // ---- Audio
    void SetAudioControl(IAudioEngine *engine);
    IAudioEngine *GetAudioControl() const { return m_audio.Engine(); }
    const StatusBarAudio &Audio() const { return m_audio; }
    // The pop-up of a button (IdMic, IdSpeaker) opened as the pointer's hover does.
    void OpenVolumePopup(int buttonId);
    CDlgVolumeControl *VolumePopup(int buttonId) const;
    bool IsVolumePopupOpen(int buttonId) const;
    // One run of the 200 ms poll.
    void PollAudio();

    // ---- Talk key (push-to-talk) state: 0 off, 1 on, 2 requested.
    void SetMicState(uint32_t state);
    uint32_t GetMicState() const { return m_nMicState; }
    void RefreshMicButton() { SetMicState(m_nMicState); }

    // ---- Floor and speak request
    // 0 request (or presenter outside the open conference), 1 waiting, 2 presenter.
    void SetFloorState(uint8_t state);
    void RefreshFloorButton();
    void UpdateStatusLabel();
    void UpdateSpeakRequestButton();
    void RefreshButtons();
    void SetCameraButton(bool on);
    // From the full-screen bar: 1 the speaker button, 3 the speak request.
    void OnToolCommand(int command);
    // The full-screen bar mirrors the speak-request button: 4 request, 5 waiting, 6 speaking.
    void SetDeviceModeSink(std::function<void(int)> sink) { m_deviceMode = std::move(sink); }
    void OnCommand(UINT id);

    // Places the pop-ups again (the room moved).
    void PlaceVolumePopup();
    void UpdateTexts() override;

    CQvPngButton *Button(ControlId id) const;
    CTransparentStatic *StatusLabel() const { return m_pStatus; }
    // The local-recording panel; a click stops the recording.
    CQvPngButton *RecordButton() const { return m_pRecordPanel; }
    CDlgPopSwitch *PresenterMenu() const { return m_pMenu.get(); }
    CDlgPopSPL *SparePanel() const { return m_pSpare.get(); }
    // Creates the late panels now (timer 2010 does it two seconds after the bar).
    void CreateLatePanels();
    // The buttons that a narrow bar moved into the presenter's menu (their control ids, as
    // the menu's items), in the menu's order; their captions go first when the bar narrows.
    const std::vector<UINT> &OverflowIds() const { return m_overflowIds; }
    bool CaptionsShown() const { return m_bCaptions; }

protected:
    void OnTimer(UINT_PTR id) override;
    void PaintBackground(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    // A click on the level meter beside a mute button (the arrow a user takes it for) opens
    // that device's volume pop-up, as resting on the button does.
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Where a press opens the device's volume pop-up: its meter and arcs, the button's height.
    QRect VolumeOpener(StatusBarAudio::Device device) const;
    CQvPngButton *AddButton(int id);
    void Layout();
    void ShowMuteButton(StatusBarAudio::Device device);
    void ClosePopupIfLeft(StatusBarAudio::Device device);
    void ToggleMenu();
    LRESULT OnButtonHover(WPARAM wParam, LPARAM lParam);
    LRESULT OnVolumePos(WPARAM wParam, LPARAM lParam);
    uint32_t Now() const;
    QRect ButtonRectGlobal(const QWidget *button) const;
    // The mute button of a device.
    CQvPngButton *AudioButton(StatusBarAudio::Device device) const;
    // The level meter beside a device's button, and with its phase arcs (null: the button is
    // in the more menu); the arcs' centre, right of the meter at the button's middle.
    QRect MeterRect(StatusBarAudio::Device device) const;
    QRect MeterArea(StatusBarAudio::Device device) const;
    QPoint ArcCentre(StatusBarAudio::Device device, const QRect &meter) const;
    // Each button's icon for its state.
    void UpdateIcons();
    void UpdateRecordCaption();
    void SyncOverflow(const std::vector<CQvPngButton *> &leaving);
    void FillMenu();
    void RefreshOverflowText(const CQvPngButton *button);

    IRoomController *m_pController = nullptr;
    std::function<void(bool)> m_recordStartStop;
    std::function<bool()> m_isRecording;
    std::function<void(UINT)> m_commandSink;
    std::function<uint32_t()> m_clock;

    CQvPngButton *m_pCamera = nullptr;
    CQvPngButton *m_pMic = nullptr;
    CQvPngButton *m_pSpeaker = nullptr;
    CQvPngButton *m_pNet = nullptr;
    CQvPngButton *m_pAvTest = nullptr;
    CTransparentStatic *m_pStatus = nullptr;
    CQvPngButton *m_pRecordPanel = nullptr;
    CQvPngButton *m_pSpeak = nullptr;
    CQvPngButton *m_pFloor = nullptr;
    CQvPngButton *m_pMore = nullptr;
    CQvPngButton *m_pRecordState = nullptr;

    StatusBarAudio m_audio;
    std::unique_ptr<CDlgVolumeControl> m_pVolume[2];
    std::unique_ptr<CDlgPopSwitch> m_pFrame[2];
    bool m_bPopupOpen[2] = {false, false};
    std::unique_ptr<CDlgPopSwitch> m_pMenu;
    CPanelPressWatch m_menuWatch;
    std::unique_ptr<CDlgPopSPL> m_pSpare;
    std::unique_ptr<CDlgNetTip> m_pNetTip;
    NetTipPrompt m_netPrompt;

    uint16_t m_nNetState = 2;
    uint32_t m_nMicState = 0;
    uint8_t m_nFloorState = 0;
    bool m_bRecording = false;
    bool m_bStopping = false;
    bool m_bRecordPaused = false;
    bool m_bRecordPanel = false;
    uint16_t m_nRecordQuality = 80;
    uint32_t m_nRecordBitrate = 3200000;
    uint32_t m_nRecordFrameRate = 15;
    std::function<void(int)> m_deviceMode;
    std::vector<UINT> m_overflowIds;
    bool m_bCaptions = true;
    bool m_bPresenterItems = false;
    bool m_bRecordStateShown = false;
    uint32_t m_nRecordStart = 0;
    bool m_bRecordTimed = false; // m_nRecordStart belongs to the running recording
};
