#pragma once

#include "platform/WndCore.h"
#include "ui/SliderTravel.h"

#include <QRect>
#include <QWidget>

// What the bitmap sliders share: a position in a range, a thumb dragged with the left
// button, a wheel that never moves it, and WM_SLIDER_POS sent to the parent after every
// move by the mouse and on release. A drag ends when the pointer leaves the slider, also
// without a button release (the slider looks every 100 ms).
class CSliderBase : public CWndT<QWidget>
{
public:
    static constexpr UINT_PTR kTimerDragWatch = 1000;
    static constexpr int kDragWatchMs = 100;

    CSliderBase(Qt::Orientation orientation, QWidget *parent);

    bool IsVertical() const { return m_orientation == Qt::Vertical; }

    // Taken only when minimum < maximum and maximum > 0.
    BOOL SetRange(int minimum, int maximum, bool redraw = true);
    BOOL SetRangeMax(int maximum, bool redraw = true);
    int GetRangeMin() const { return m_nMin; }
    int GetRangeMax() const { return m_nMax; }
    // Clamped into the range; the thumb follows. Returns TRUE.
    BOOL SetPos(int pos);
    int GetPos() const { return m_nPos; }

    void SetDlgCtrlID(int id) { m_nCtrlId = id; }
    int GetDlgCtrlID() const { return m_nCtrlId; }

    QRect ThumbRect() const;
    bool IsDragging() const { return m_bDragging; }
    CSliderTravel Travel() const;

protected:
    // Thumb size in pixels.
    virtual QSize ThumbSize() const = 0;
    // Whether the thumb is centred across the track (else it sits at its top or left edge).
    virtual bool CentreThumbAcross() const = 0;
    // What the notice carries in wParam.
    virtual WPARAM NotifyValue() const { return WPARAM(m_nCtrlId); }
    // Called after the position changed by the mouse (tooltips).
    virtual void OnPositionShown() {}
    // The pointer in screen coordinates.
    virtual QPoint CursorPos() const;

    void PlaceThumb();
    void PlaceThumbAt(int start);

    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void OnTimer(UINT_PTR id) override;

private:
    void HandleMove(const QPoint &point);
    void EndDrag();
    void Notify();

    Qt::Orientation m_orientation;
    bool m_bDragging = false;
    int m_nThumbStart = 0; // thumb's left (top when vertical)
    int m_nPos = 0;
    int m_nMin = 0;
    int m_nMax = 100;
    int m_nCtrlId = 0;
};
