#pragma once

#include "room/H323History.h"
#include "ui/RoomPanel.h"

#include <QString>

#include <vector>

class CEditXP;
class CListCtrlCl;
class CQvPngButton;
class IChairDialogHost;

// Calls an H.323 terminal into the conference by its IPv4 address: the conference server is
// asked to call it, and the dialog watches the participants for one named by the address for
// 20 seconds. The history of dialed addresses (newest first, at most 21) is kept in
// H323Record.ini in the data folder. Modeless; hiding it lets a pending call go on.
class CDlgCallH323 : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 157;
    static constexpr UINT_PTR kTimerWatch = 1001;
    static constexpr int kWatchTicks = 20;
    enum ControlId {
        IdTitle = 1016,
        IdClose = 1029,
        IdMinimize = 1039,
        IdAddress = 1228,
        IdDial = 1229,
        IdHide = 1230,
        IdHistory = 1231,
        CmdDeleteRecord = 32831,
        CmdClearRecords = 32832,
    };

    explicit CDlgCallH323(QWidget *parent);
    void SetHost(IChairDialogHost *host) { m_pHost = host; }
    // Another history file (tests); by default H323Record.ini in the data folder.
    void SetHistoryFile(const QString &fileName);

    void ShowDlg();
    void UpdateTexts() override;
    void OnDial();
    void OnDeleteRecord();
    void OnClearRecords();
    // A click on a history row (0 is the heading row; -1 none).
    void OnRowClicked(int row);
    // One tick of the watch for the callee (timer 1001, every second while calling).
    void OnWatchTick();

    bool IsCalling() const { return m_bCalling; }
    QString DialedAddress() const { return m_strDialed; }
    CEditXP *AddressEdit() const { return m_pAddress; }
    CQvPngButton *DialButton() const { return m_pDial; }
    CListCtrlCl *History() const { return m_pList; }
    QString HistoryFile() const { return m_strFile; }

protected:
    void OnTimer(UINT_PTR id) override;

private:
    void Layout();
    void FillList();
    void SetRowState(int row, unsigned textId);
    void EndCall(unsigned stateText);
    void SaveHistory();
    void OnContextMenu(const QPoint &pos);

    IChairDialogHost *m_pHost = nullptr;
    CQvPngButton *m_pClose;
    CQvPngButton *m_pMinimize;
    CEditXP *m_pAddress;
    CQvPngButton *m_pDial;
    CQvPngButton *m_pHide;
    CListCtrlCl *m_pList;
    QString m_strFile;
    std::vector<H323History::Record> m_records;
    // The state text of each record row, by record.
    std::vector<unsigned> m_states;
    QString m_strDialed;
    bool m_bCalling = false;
    int m_nPolls = 0;
};
