#pragma once

#include "platform/WinTypes.h"

#include <QPushButton>

// The check button of the layered panels: a plain button that reports the pointer entering
// and leaving, a press (as a pop-up panel choice or forwarded to the room's button panel), a
// release and a double click. Inside a layered dialog the dialog draws it into its layer
// from the states below (dirty, checked, hovered); elsewhere it looks like a plain button.
class CButtonCheck : public QPushButton
{
public:
    // wParam of the forwarded press and release.
    static constexpr WPARAM kPressForwardCode = 1053;

    explicit CButtonCheck(QWidget *parent = nullptr, int id = 0);

    // Checked state; marks the button for redrawing only when it changes.
    void SetCheck(int check);
    int GetCheck() const { return m_nCheck; }
    // The value carried by the notices (the panel's item id); no redraw.
    void SetState(DWORD value) { m_nNotifyValue = value; }
    DWORD GetState() const { return m_nNotifyValue; }
    // Whether the pointer is over the button (tracked while hover notices are on).
    BYTE GetSubState() const { return m_bHovered; }
    // Hover notices: WM_POPBUTTON_NOTIFY to the parent on entering and on leaving.
    void SetSubFlag(BYTE flag) { m_bHoverNotify = flag; }
    // A press posts WM_POPBUTTON_CLICK to the parent (a pop-up panel's item).
    void SetClickNotify(BYTE flag) { m_bClickNotify = flag; }
    // A press on the checked button reports nothing; a double click on it closes its
    // document tab.
    void SetStayChecked(BYTE flag) { m_bStayChecked = flag; }
    // Press and release go to the room's button panel as WM_BUTTON_DOWN / WM_BUTTON_UP.
    void SetPressForward(BYTE flag) { m_bPressForward = flag; }

    // The window operations, each marking the button for redrawing first.
    void SetWindowText(const QString &text);
    void EnableWindow(bool enable);
    void ShowWindow(bool show);

    bool IsDirty() const { return m_bDirty; }
    void SetDirty(bool dirty) { m_bDirty = dirty; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void OnPointerOver();
    bool BothDoubleClickConditions() const { return m_nCheck != 0 && m_bStayChecked != 0; }

    bool m_bDirty = false;
    BYTE m_nCheck = 0;
    BYTE m_bStayChecked = 0;
    BYTE m_bHovered = 0;
    BYTE m_bHoverNotify = 0;
    BYTE m_bClickNotify = 0;
    BYTE m_bPressForward = 0;
    DWORD m_nNotifyValue = 0;
};
