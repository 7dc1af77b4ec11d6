#pragma once

#include "ui/RoomPanel.h"
#include "video/VideoPager.h"

#include <array>
#include <functional>

class CQvPngButton;
class CTransparentStatic;
class IVideoPageHost;
class QLineEdit;

// The strip of video pages along the bottom of the control bar, shown while the room follows
// the chair's layout: four tabs choose the split layout (1, 2 x 2, 3 x 3, 4 x 4 windows), the
// arrows page through the participants of the conference's ordered list one layout-full at a
// time (wrapping round), the edit and the "/n" text show the page, and the auto-turn button
// turns the pages every [appinfo] bWatchAutoTime seconds. A tab posts the room's layout
// command; starting the auto-turn posts the room's page-turn settings, whose OK switches it on.
class CDlgVideoPageTab : public CRoomPanel
{
public:
    static constexpr UINT kTemplateId = 186;
    static constexpr UINT_PTR kTurnTimer = 2;
    // The interval when none was saved yet: the one the page-turn settings offer first.
    static constexpr int kDefaultTurnSeconds = 15;
    // The room's command that opens the page-turn settings.
    static constexpr UINT kCommandPageTurnSettings = 32788;

    enum ControlId {
        IdTab1 = 1318,
        IdTab4 = 1319,
        IdTab9 = 1320,
        IdTab16 = 1321,
        IdAutoTurn = 1253,
        IdPrevious = 1251,
        IdNext = 1322,
        IdPageEdit = 1312,
        IdTotal = 1323,
    };

    explicit CDlgVideoPageTab(QWidget *parent);
    ~CDlgVideoPageTab() override;

    void SetHost(IVideoPageHost *host) { m_pHost = host; }
    // The room receives the tabs' layout commands and the page-turn settings command.
    void SetCommandSink(std::function<void(UINT)> sink) { m_commandSink = std::move(sink); }

    void UpdateTexts() override;
    // Checks the tab of a layout number (1, 3, 4, 5); any other number checks none.
    void CheckTab(int layout);
    // The layout number of the checked tab, 0 when none is checked.
    int CheckedLayout() const;
    void SetCurrentPage(int page);
    int CurrentPage() const { return m_pager.CurrentPage(); }
    int PageCount() const { return m_pager.PageCount(); }
    QString PageText() const;
    QString TotalText() const;
    // Hides the strip (and stops turning) without a synchronised layout; otherwise shows it,
    // checks the tab of the layout the room shows and counts the pages of the ordered list.
    void UpdatePager();
    void SetAutoTurn(bool on);
    bool GetAutoTurn() const { return m_bAutoTurn; }
    // The period the auto-turn timer runs with (0 while it is off).
    UINT AutoTurnPeriodMs() const { return m_bAutoTurn ? m_nTurnPeriodMs : 0; }
    // One page back (-1) or on (+1), as the arrows do.
    void TurnPage(int step);
    CQvPngButton *Button(ControlId id) const;

protected:
    void OnTimer(UINT_PTR id) override;
    void PaintBackground(QPainter &painter) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    struct Tab
    {
        ControlId id;
        UINT command; // the room's layout command
        int layout;   // the layout number it selects
        unsigned textId;
    };
    static const std::array<Tab, 4> kTabs;

    void OnTabClicked(const Tab &tab);
    void OnAutoTurnClicked();
    void ShowPage();
    void Send(UINT command);
    static void StyleTab(CQvPngButton *button, bool checked);

    IVideoPageHost *m_pHost = nullptr;
    std::function<void(UINT)> m_commandSink;
    std::array<CQvPngButton *, 4> m_tabs{};
    CQvPngButton *m_pAutoTurn;
    CQvPngButton *m_pPrevious;
    CQvPngButton *m_pNext;
    QLineEdit *m_pPage;
    CTransparentStatic *m_pTotal;
    CVideoPager m_pager;
    bool m_bAutoTurn = false;
    UINT m_nTurnPeriodMs = 0;
};
