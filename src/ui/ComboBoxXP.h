#pragma once

#include "platform/WinTypes.h"
#include "ui/HoverTracker.h"

#include <QComboBox>
#include <QPolygonF>

// The flat combo box: a one-pixel frame, a white inner frame, a plain drop button with a grey
// triangle, no sorting, an optional list-only mode that only takes Up, Down, Enter and Esc,
// and a wheel that does nothing while the list is closed.
class CComboBoxXP : public QComboBox
{
public:
    explicit CComboBoxXP(QWidget *parent = nullptr, int id = 0, bool editable = false);

    bool IsHot() const { return m_tracker.IsHot(); }
    // The drop-button strip at the right.
    QRect ButtonRect() const;
    // The triangle drawn on the button rectangle b.
    static QPolygonF Triangle(const QRect &b);

    // Set directly by the owner.
    COLORREF m_clrBorder = RGB_SHADOW;
    bool m_bArrow = true;
    bool m_bListOnly = false;
    COLORREF m_clrButtonFill = 0xFFFFFF;
    bool m_bWheelGuard = true;

    static constexpr COLORREF RGB_SHADOW = 0xA0A0A0;

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    CHoverTracker m_tracker;
};
