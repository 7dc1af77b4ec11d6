#pragma once

#include "ui/SliderBase.h"

#include <QImage>

// A slider drawn from three skin images (track, the part of the track after the thumb, and
// the thumb), scaled by the display scale, on white. The parent hears of every change by
// WM_SLIDER_POS with the control id. The images belong to the caller (the image cache);
// without them the slider draws a plain look.
class CQVBitSlider : public CSliderBase
{
public:
    explicit CQVBitSlider(Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    void SetBitmaps(const QImage *track, const QImage *secondTrack, const QImage *thumb);

protected:
    QSize ThumbSize() const override;
    bool CentreThumbAcross() const override { return true; }
    void paintEvent(QPaintEvent *event) override;

private:
    const QImage *m_pTrack = nullptr;
    const QImage *m_pSecond = nullptr;
    const QImage *m_pThumb = nullptr;
    int m_nThumbWidth = 0;
    int m_nThumbHeight = 0;
};
