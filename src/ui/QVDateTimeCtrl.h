#pragma once

#include "platform/WndCore.h"

#include <QColor>
#include <QDateTimeEdit>
#include <QImage>
#include <QPoint>

// A date-time picker that paints its own face: a one-pixel frame, the text in the large
// default font, optionally the clicked field highlighted, and a drop button image at the
// right. Editing and the drop-down calendar stay Qt's; when the calendar closes (chosen or
// not) WM_DTP_CLOSEUP is posted to the parent.
class CQVDateTimeCtrl : public CWndT<QDateTimeEdit>
{
public:
    explicit CQVDateTimeCtrl(QWidget *parent = nullptr);

    // The image belongs to the caller; null draws a plain arrow.
    void SetButtonImage(const QImage *image);
    void SetTextColor(const QColor &colour);
    // Non-zero: the clicked field is highlighted and no button is drawn.
    void SetPaintFlag(BYTE flag);

    QPoint LastClick() const { return m_ptClick; }
    // The highlight for the last click, in client coordinates.
    QRectF GetFieldRect() const;
    // Where the drop button image goes.
    QRect ButtonRect() const;
    // The drop-down calendar's window.
    QWidget *CalendarWindow() const;

    QColor m_clrFrame{0, 0, 0};
    QColor m_clrHighlight{0, 0, 0};

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void OnCloseUp();

    const QImage *m_pButton = nullptr;
    QColor m_clrText{0, 0, 0};
    BYTE m_byPaintFlag = 0;
    QPoint m_ptClick;
};
