#pragma once

#include "ui/SliderBase.h"

#include <QCursor>
#include <QImage>
#include <optional>

// A slider drawn from three bitmaps (background, filled part, thumb), copied 1:1, with a
// position in percent, an optional percentage tooltip and WM_SLIDER_POS to the parent
// (wParam the notification value) while the user drags. Vertical sliders count from the
// top; their tooltip shows 100 minus the position. The images belong to the caller; without
// all three the slider draws a plain look.
class CBitSlider : public CSliderBase
{
public:
    explicit CBitSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    void SetBitmaps(const QImage *background, const QImage *filled, const QImage *thumb);
    void SetThumbOffset(int x, int y);
    void SetToolTipFlag(bool show);
    void SetCursor(const QCursor &cursor);
    void SetNotifyValue(WPARAM value) { m_notifyValue = value; }
    QString ToolTipText() const;

protected:
    QSize ThumbSize() const override;
    bool CentreThumbAcross() const override { return false; }
    WPARAM NotifyValue() const override { return m_notifyValue; }
    void OnPositionShown() override;
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_pThumb = nullptr;
    const QImage *m_pFilled = nullptr;
    const QImage *m_pBackground = nullptr;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
    bool m_bToolTip = false;
    WPARAM m_notifyValue = 0;
};
