/*
 * Paints a borrowed image stretched to the widget's whole rectangle, whatever its proportions,
 * over a solid background.
 */
#include "ui/StaticImage.h"

#include "platform/Colorref.h"
#include "ui/ControlNotify.h"

#include <QImage>
#include <QPainter>

CStaticImage::CStaticImage(QWidget *parent, int id) : QWidget(parent)
{
    SetDlgCtrlID(this, id);
}

// The pointer is read again at each paint, so the image must stay alive until it is replaced.
void CStaticImage::SetImage(const QImage *image)
{
    m_pImage = image;
    m_bLoaded = 0;
}

void CStaticImage::paintEvent(QPaintEvent *)
{
    // Without an image not even the background is painted.
    if (!m_pImage || m_pImage->isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), ColorFromRef(m_clrBack));
    painter.drawImage(rect(), *m_pImage);
}
