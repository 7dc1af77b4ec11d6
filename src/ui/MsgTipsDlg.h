#pragma once

#include "platform/WndCore.h"

#include <QString>
#include <QWidget>

#include <functional>

class CMsgTipsOwner;
class CTransparentStatic;
class QImage;

// The sliding notification tip of the conference room: a small top-most strip with a blue
// text on a skin image. It holds for two seconds, slides away and tells its owner, which
// deletes it. A new text while it shows makes it slide away and come back with that text.
class CMsgTipsDlg : public CWndT<QWidget>
{
public:
    enum State { StateGrowing = 0, StateHolding = 1, StateShrinking = 2, StateGone = 3 };

    static constexpr UINT kTemplateId = 211;
    static constexpr int kLabelId = 1347;
    static constexpr UINT_PTR kGrowTimer = 100;
    static constexpr UINT_PTR kShrinkTimer = 101;
    static constexpr UINT_PTR kHoldTimer = 102;
    // One animation step; a Windows 1 ms timer runs at the system tick, so the tip moves
    // about once a frame.
    static constexpr UINT kStepMs = 16;
    static constexpr UINT kHoldMs = 2000;
    static constexpr COLORREF kTextColor = 0xED8533;

    CMsgTipsDlg(const QString &text, CMsgTipsOwner *owner, QWidget *room);
    ~CMsgTipsDlg() override;

    void Create();
    void SetText(const QString &text);
    QString GetText() const { return m_strText; }
    void SetBackgroundImage(const QImage *image) { m_pBackground = image; }
    // A tip that does something when clicked (null: a plain tip): it points with a hand,
    // stays while the pointer rests on it, and slides away after the click.
    void SetClickAction(std::function<void()> action, const QString &hint);
    bool HasClickAction() const { return bool(m_clickAction); }

    // Places the tip (screen coordinates); the width animates from here on.
    void MoveTo(const QRect &rect);
    // The tip's rectangle as it animates (its width can reach 0).
    QRect GetTipRect() const { return m_rcTip; }
    // How a step shows the tip's new width: by the window's mask over its whole plate where
    // the windowing system shapes windows, otherwise by resizing the window. The platform
    // decides; a test can choose.
    bool SlidesByMask() const { return m_bSlideByMask; }
    void SetSlideByMask(bool byMask) { m_bSlideByMask = byMask; }
    int GetState() const { return m_nState; }
    bool IsTextPending() const { return m_bTextPending != 0; }
    // The pixels the edge moves per step (60 x scale, fixed on the first step of any tip).
    static int Step();

    // The owner is going away: no more steps, no more calls to it.
    void Detach();

    CTransparentStatic *GetLabel() const { return m_pLabel; }
    int FullWidth() const;

    // One step of the animation timers.
    void OnTimer(UINT_PTR id) override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void ApplyRect();

    CTransparentStatic *m_pLabel = nullptr;
    QString m_strText;
    int m_nState = StateGone;
    DWORD m_bTextPending = 0;
    CMsgTipsOwner *m_pOwner;
    const QImage *m_pBackground = nullptr;
    QRect m_rcTip;
    std::function<void()> m_clickAction;
    bool m_bPointerInside = false;
    bool m_bSlideByMask;
};
