/*
 * Draws a level meter from two borrowed bar images: SetLevel moves the split between lit and unlit
 * bars, and paintEvent places each bar through BarRect.
 */
#include "ui/StaticVolume.h"

#include "foundation/DisplayScale.h"
#include "ui/ControlNotify.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

CStaticVolume::CStaticVolume(QWidget *parent, int id) : QWidget(parent)
{
    SetDlgCtrlID(this, id);
}

void CStaticVolume::SetImages(const QImage *unlit, const QImage *lit)
{
    m_pUnlit = unlit;
    m_pLit = lit;
}

void CStaticVolume::SetLevel(int level)
{
    m_nLevel = std::clamp(level, 0, m_nBarCount);
    update();
}

// The left edge is cut to whole pixels from the full scaled offset, so rounding does not add up:
// at scale 1.5 bars 1 and 2 start at 10 and 21.
QRect CStaticVolume::BarRect(int i, int height)
{
    return QRect(static_cast<int>(7 * i * g_fExchangePW), 0, Scaled(4), height);
}

int CStaticVolume::MeterWidth()
{
    return static_cast<int>(kBarCount * 7 * g_fExchangePW);
}

void CStaticVolume::paintEvent(QPaintEvent *)
{
    QImage picture(size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    {
        // The inner scope ends this painter before the finished picture is drawn onto the widget.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setRenderHint(QPainter::Antialiasing);
        if (m_pLit && !m_pLit->isNull()) {
            for (int i = 0; i < m_nLevel; ++i)
                painter.drawImage(BarRect(i, height()), *m_pLit);
        }
        if (m_pUnlit && !m_pUnlit->isNull()) {
            for (int i = m_nLevel; i < m_nBarCount; ++i)
                painter.drawImage(BarRect(i, height()), *m_pUnlit);
        }
    }
    QPainter(this).drawImage(0, 0, picture);
}
