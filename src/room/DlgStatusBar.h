#pragma once

#include "ui/RoomPanel.h"

#include <functional>

class CQvPngButton;
class CTransparentStatic;
class IAudioEngine;

// The room's status bar along the bottom: the network state, the microphone button and its
// state, the record button with its panel, and the audio engine whose levels it shows.
class CDlgStatusBar : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 140;
    enum ControlId { IdMic = 1401, IdRecord = 1402, IdNet = 1403, IdAvTest = 1253 };

    explicit CDlgStatusBar(QWidget *parent);

    // The room's local recording: start (true) or stop (false), and whether one runs.
    void SetRecordCalls(std::function<void(bool)> startStop, std::function<bool()> isRecording);
    // Where the bar's commands go (the audio/video test button sends IdAvTest to the room).
    void SetCommandSink(std::function<void(UINT)> sink) { m_commandSink = std::move(sink); }
    void StartLocalRecord();
    void StopLocalRecord();
    void StopRecordIfActive();
    // Stops a running recording and remembers to start it again (connection loss).
    void PauseRecord();
    void ResumeRecord();
    void UpdateRecordState();
    void ShowRecordPanel(int showCommand);
    bool IsRecordPanelShown() const { return m_bRecordPanel; }

    // 0 poor, 1 fair, 2 good.
    void SetNetState(uint16_t grade);
    uint16_t GetNetState() const { return m_nNetState; }
    void SetAudioControl(IAudioEngine *engine) { m_pAudio = engine; }
    IAudioEngine *GetAudioControl() const { return m_pAudio; }
    // 0 off, 1 on, 2 requested.
    void SetMicState(uint32_t state);
    uint32_t GetMicState() const { return m_nMicState; }
    void RefreshMicButton() { SetMicState(m_nMicState); }
    void RefreshButtons() { update(); }
    void PlaceVolumePopup() {}

    void UpdateTexts() override;
    CQvPngButton *RecordButton() const { return m_pRecord; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<void(bool)> m_recordStartStop;
    std::function<bool()> m_isRecording;
    std::function<void(UINT)> m_commandSink;
    CQvPngButton *m_pAvTest = nullptr;
    CTransparentStatic *m_pNet = nullptr;
    CQvPngButton *m_pMic = nullptr;
    CQvPngButton *m_pRecord = nullptr;
    IAudioEngine *m_pAudio = nullptr;
    uint16_t m_nNetState = 2;
    uint32_t m_nMicState = 0;
    bool m_bRecordPaused = false;
    bool m_bRecordPanel = false;
};
