/*
 * Shows one image stretched over a small overlay widget and handles the click on a badge. Refresh
 * picks the image for the kind and the current language and hands it to Draw, which keeps it for
 * paintEvent. SetKind only stores the kind, so Refresh has to follow before the new image shows.
 */
#include "video/DlgVideoStatus.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"

#include <QMouseEvent>
#include <QPainter>

CDlgVideoStatus::CDlgVideoStatus(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    resize(Scaled(22), Scaled(22));
}

void CDlgVideoStatus::SetKind(int kind)
{
    m_nKind = kind == KindRotationMarker ? KindRotationMarker : KindBadge;
}

unsigned CDlgVideoStatus::ImageIdFor(int kind, int language)
{
    if (kind != KindRotationMarker)
        return 918;
    if (language == 1)
        return 1004;
    return language == 2 ? 1010 : 986;
}

void CDlgVideoStatus::Refresh()
{
    const unsigned id = ImageIdFor(m_nKind, CConfigManger::Instance().GetUiValue());
    Draw(CConfigManger::Instance().LoadPNG(id), true, 100);
}

int CDlgVideoStatus::AlphaForOpacity(int opacity)
{
    if (opacity < 0 || opacity > 100)
        opacity = 100;
    // Full opacity gives 254 and 50 gives 127; paintEvent divides the result by 255.
    return int(opacity * 2.54);
}

void CDlgVideoStatus::Draw(const QImage *image, bool, int opacity)
{
    if (!image)
        return;
    // Only the pointer is kept, so the image must stay alive as long as paintEvent can use it.
    m_pImage = image;
    m_nAlpha = AlphaForOpacity(opacity);
    update();
}

void CDlgVideoStatus::paintEvent(QPaintEvent *)
{
    if (!m_pImage)
        return;
    QPainter painter(this);
    painter.setOpacity(m_nAlpha / 255.0);
    painter.drawImage(rect(), *m_pImage);
}

void CDlgVideoStatus::mousePressEvent(QMouseEvent *event)
{
    if (m_nKind == KindBadge && event->button() == Qt::LeftButton) {
        hide();
        if (m_onClick)
            m_onClick();
        return;
    }
    QWidget::mousePressEvent(event);
}
