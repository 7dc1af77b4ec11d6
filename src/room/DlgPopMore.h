#pragma once

#include "room/PopButtonPanel.h"

// The more panel: meeting management, recording, the system settings and leaving the room.
// A press hides the panel and hands the button to the room.
class CDlgPopMore : public CPopButtonPanel
{
public:
    static constexpr UINT kTemplateId = 192;
    enum ControlId { IdMeeting = 1251, IdRecord = 1252, IdSettings = 1253, IdLeave = 1254 };

    explicit CDlgPopMore(QWidget *parent = nullptr);

    // The recording button: its text follows a running recording; enabled for the chair kinds,
    // and for everybody while recording is allowed to them.
    void Refresh(bool chairKind, bool recordAllowed, bool recording);
    void UpdateTexts();

private:
    bool m_bRecording = false;
};
