#pragma once

#include "room/SlideMotion.h"
#include "ui/QVDialogEx.h"

#include <functional>

class CButtonCheck;
class CDlgFullDockX;
class IFullDockHost;

// The slide tab at the top edge of the screen: it pulls the full-screen bar down (expand) and
// pushes it back up (collapse). The bar hides itself 10 s after it was pulled out (2 s after
// the room showed it) unless the pointer is over it or one of its panels is open, and slides out
// again when the pointer touches the top edge of the screen beside the tab. The slides run on
// the UI thread, one step per timer tick.
class CDlgExpand : public CQVDialogEx
{
public:
    static constexpr UINT kTemplateId = 218;
    static constexpr int kWidth = 81;
    static constexpr int kHeight = 41;
    enum ControlId { IdExpand = 1388, IdCollapse = 1389 };
    enum TimerId : UINT_PTR { TimerAutoHide = 109, TimerEdge = 3001, TimerSlide = 3002 };
    static constexpr UINT kAutoHideMs = 10000;
    static constexpr UINT kShownHideMs = 2000;
    static constexpr UINT kEdgeMs = 1000;
    enum TabState { Collapsed = 1, Expanded = 2 };

    CDlgExpand(IFullDockHost *host, CDlgFullDockX *bar, QWidget *parent = nullptr);
    ~CDlgExpand() override;

    void OnExpand();
    void OnCollapse();
    // Full screen, a sharing or a viewing began: the bar and the tab below it show.
    void ShowAtTop();
    // Shows only while full screen, a sharing or a viewing runs; other commands as they are.
    void ShowWindowChecked(int showCommand);
    // Starts the slide down when the bar is away.
    void BeginSlideDown();
    // Signals the slide up (the auto-hide's end).
    void BeginSlideUp();
    // Ends a running slide where it stands.
    void QuitThread();
    void OnCommand(UINT id);

    int GetTabState() const { return m_nTabState; }
    bool IsOut() const { return m_bOut; }
    CSlideMotion::Direction Sliding() const { return m_motion.Running(); }
    // One step of a running slide (the slide timer's tick); false when none ran.
    bool SlideStep();
    int SlidePeriodMs() const { return m_motion.PeriodMs(); }
    // The pointer's screen position (tests put their own).
    void SetPointerSource(std::function<QPoint()> source) { m_pointer = std::move(source); }
    CButtonCheck *Button(ControlId id) const;
    void UpdateTexts();
    // Timer 109: the bar slides up unless a panel of it is open or the pointer is over it.
    void OnAutoHide();
    // Timer 3001: the pointer at the top edge beside the tab slides the bar down.
    void OnEdge();

protected:
    BOOL OnInitDialog() override;
    void DrawChildControls(BOOL redrawAll) override;
    void LayoutChildControls() override;
    void OnTimer(UINT_PTR id) override;

private:
    void MoveTab(int y);
    int TabX() const;
    // The collapsed tab's top: at the screen's top edge, or below the room's title band when
    // the tab would cover it.
    int CollapsedY() const;
    int BarX() const;
    bool ShouldShow() const;

    IFullDockHost *m_pHost;
    CDlgFullDockX *m_pBar;
    CButtonCheck *m_pExpand;
    CButtonCheck *m_pCollapse;
    CSlideMotion m_motion;
    std::function<QPoint()> m_pointer;
    int m_nTabState = Collapsed;
    bool m_bOut = false;
};
