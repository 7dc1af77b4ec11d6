#pragma once

#include "room/PopButtonPanel.h"

#include <functional>
#include <memory>

class CDlgPopMeetMng;

// The more panel: meeting management, recording, the system settings and leaving the room.
// A press hides the panel and hands the button to the room; the meeting-management button
// instead opens its sub-panel beside the panel (so does the pointer over it).
class CDlgPopMore : public CPopButtonPanel
{
public:
    static constexpr UINT kTemplateId = 192;
    enum ControlId { IdMeeting = 1251, IdRecord = 1252, IdSettings = 1253, IdLeave = 1254 };

    explicit CDlgPopMore(QWidget *parent = nullptr);
    ~CDlgPopMore() override;

    // The recording button: its text follows a running recording; enabled for the chair kinds,
    // and for everybody while recording is allowed to them. The chair kinds also get the
    // administration commands of the meeting-management panel.
    void Refresh(bool chairKind, bool recordAllowed, bool recording);
    void UpdateTexts();
    // The meeting-management sub-panel; its presses reach the sink with the room's command.
    CDlgPopMeetMng *MeetingPanel() const { return m_pMeetMng.get(); }
    void SetMeetingCommandSink(std::function<void(UINT)> sink);

protected:
    BOOL OnInitDialog() override;
    void OnHover(int id, bool hovered) override;
    void OnPress(int id) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ShowMeetingPanel();

    std::unique_ptr<CDlgPopMeetMng> m_pMeetMng;
    bool m_bRecording = false;
};
