#pragma once

#include "ui/DlgCommon.h"

#include "interfaces/DsRecords.h"

#include <cstdint>
#include <functional>
#include <vector>

class CListCtrlCl;
class CQvPngButton;
class CTransparentStatic;
class ISpeedTestSource;
class ITransSvrOwner;
class IVRDSpeedTest;

// The choice of a relay server when a conference has several: every server is measured with
// the speed-test library (delay and loss, refreshed each second), the best one stays selected
// while the first five ticks run, and Next (or a double click) logs in to the selected one.
// When the first kind of test finds every server unreachable, the second kind is tried once.
// How the dialog ended is its close mode: the owner goes on from there.
class CDlgTransSvr : public CDlgCommon
{
public:
    static constexpr UINT kTemplateId = 131;
    enum ControlId {
        IdList = 1023,
        IdBack = 1015,
        IdNext = 1020,
        IdLogo = 1241,
        IdTitle = 1223,
        IdMinimise = 1039,
        IdClose = 1029,
    };
    enum TimerId { TimerFirstKind = 1, TimerSecondKind = 2 };
    enum class CloseMode {
        Running,
        Entered,      // Next: the conference was entered
        NotEntered,   // Next: the log-in failed; back to the start
        Back,         // back to the conference list
        Closed,       // the program ends
    };

    CDlgTransSvr(ITransSvrOwner *owner, ISpeedTestSource *speed, QWidget *parent = nullptr);
    ~CDlgTransSvr() override;

    // The servers to offer (copied; handed on unchanged).
    void SetResult(const ST_SERVER_ADDR *servers, int count);

    void OnNext();
    void OnBack();
    void OnClose();
    void OnTimer(UINT_PTR id) override;

    CloseMode Mode() const { return m_mode; }
    CListCtrlCl *List() const { return m_pList; }
    QWidget *NextButton() const;
    QWidget *BackButton() const;
    int SelectedRow() const;
    void SelectRow(int row);
    int TickCount() const { return m_nTicks; }
    // The message boxes (empty list, nothing selected); by default the program's own.
    void SetMessageBox(std::function<void(const QString &)> box) { m_message = std::move(box); }

protected:
    void OnInitDialog() override;
    // Closing the window as the desktop does it is the close button.
    void reject() override { OnClose(); }

private:
    void StartTests(int kind);
    void ReleaseTests();
    void Refresh(int kind);
    void InsertRow(int row, const QString &name, const QString &delay, const QString &loss);
    void Finish(CloseMode mode, int code);

    ITransSvrOwner *m_pOwner;
    ISpeedTestSource *m_pSpeed;
    std::vector<ST_SERVER_ADDR> m_servers;
    std::vector<IVRDSpeedTest *> m_tests[2];
    int m_nUnreachable = 0;
    int m_nTicks = 0;
    CloseMode m_mode = CloseMode::Running;
    std::function<void(const QString &)> m_message;
    CListCtrlCl *m_pList = nullptr;
    CQvPngButton *m_pBack = nullptr;
    CQvPngButton *m_pNext = nullptr;
    CTransparentStatic *m_pTitle = nullptr;
};
