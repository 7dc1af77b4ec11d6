#pragma once

#include "ui/PopButtonRows.h"

#include <functional>

// The meeting-management pop-up beside the more panel: applying for (or giving back) the
// administrator rights, the bulletin, the conference settings, the roll call and dissolving
// the conference. Only the chair may use the last four; the others see them greyed and the
// apply-for caption. A press hands the room's command id to the owner's sink.
class CDlgPopMeetMng : public CPopButtonRows
{
public:
    static constexpr UINT kTemplateId = 193;
    enum : int {
        IdAdministrator = 1252,
        IdBulletin = 1253,
        IdSettings = 1254,
        IdRollCall = 1255,
        IdDissolve = 1256,
        IdRecord = 1257, // reached by its command only: no row carries it
    };
    // The room's commands the rows run.
    enum : UINT {
        CmdApplyAdmin = 32772,
        CmdGiveUpAdmin = 32774,
        CmdBulletin = 32779,
        CmdSettings = 32780,
        CmdRollCall = 32781,
        CmdDissolve = 32782,
        CmdRecord = 32783,
    };
    static constexpr int kWidth = 109;
    static constexpr int kHeight = 194;

    explicit CDlgPopMeetMng(QWidget *parent);

    // Receives the room command of a press.
    void SetCommandSink(std::function<void(UINT)> sink) { m_sink = std::move(sink); }
    // Whether the own user is the chair (the chair kinds): the first caption and the enabling.
    void Refresh(bool chair);
    bool IsChair() const { return m_bChair; }
    void UpdateTexts();
    // The panel's width: 109 (scaled), wider when a caption needs more room.
    int PanelWidth() const;
    // The command a row runs now; 0 when it does nothing for this user.
    UINT CommandFor(int ctrlId) const;

protected:
    BOOL OnInitDialog() override;
    void OnRowClicked(int ctrlId) override;

private:
    void ApplyState();

    std::function<void(UINT)> m_sink;
    bool m_bChair = false;
};
