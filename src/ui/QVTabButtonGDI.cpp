/*
 * Draws a text tab that carries a bar at its bottom edge while selected, or a dot after its text
 * while a notice waits. Select clears the notice, so the dot does not come back on Unselect unless
 * SetNotice was called in between. Select, Unselect and a changed notice repaint through
 * RedrawNow.
 */
#include "ui/QVTabButtonGDI.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/ToolkitTheme.h"

#include <QFontMetrics>
#include <QPainter>

CQVTabButtonGDI::CQVTabButtonGDI(QWidget *parent, int id) : CZNGdiBtn(parent, id) {}

void CQVTabButtonGDI::Select()
{
    m_nSelected = 1;
    m_nNotice = 0;
    RedrawNow();
}

void CQVTabButtonGDI::Unselect()
{
    m_nSelected = 0;
    RedrawNow();
}

void CQVTabButtonGDI::SetNotice(DWORD notice)
{
    // A crowd's chat lines each set the notice the tab already shows.
    if (notice == m_nNotice)
        return;
    m_nNotice = notice;
    RedrawNow();
}

QRect CQVTabButtonGDI::BarRect() const
{
    // A tab 100 pixels wide puts the 24-pixel bar at x 38.
    const int x = (width() - 24) / 2;
    const int top = height() - Scaled(2);
    return QRect(x, top, 24, height() - top);
}

QRect CQVTabButtonGDI::DotRect(int textWidth) const
{
    // Centred text ends at half the sum of both widths: 40 pixels of text in a 100-pixel tab end
    // at 70, and the dot starts Scaled(2) further right.
    return QRect((width() + textWidth) / 2 + Scaled(2), (height() - 5) / 2, 5, 5);
}

QString CQVTabButtonGDI::ShownText() const
{
    return QFontMetrics(ToolkitTheme::DefaultFont())
        .elidedText(text(), Qt::ElideRight, width() - m_nLeftMargin);
}

void CQVTabButtonGDI::DrawItem(QPainter &painter)
{
    if (m_nSelected)
        painter.fillRect(BarRect(), ColorFromRef(kBarColor));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QFont font = ToolkitTheme::DefaultFont();
    painter.setFont(font);
    painter.setPen(m_nSelected && m_clrHoverText ? *m_clrHoverText : GetNormalTextColor());
    const QRect layout(m_nLeftMargin, 0, width() - m_nLeftMargin, height());
    painter.drawText(layout, int(TextAlignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter
                                 | Qt::TextSingleLine,
                     ShownText());
    if (!ShowsDot())
        return;
    if (!m_pDot && !m_bDotLoaded) {
        // Set before the load, so an image that cannot be loaded is asked for once and not at
        // every paint; the drawn disc below then takes its place.
        m_bDotLoaded = true;
        m_pDot = CConfigManger::Instance().LoadPNG(kDotImageId);
    }
    const QRect dot = DotRect(QFontMetrics(font).horizontalAdvance(text()));
    if (m_pDot && !m_pDot->isNull()) {
        painter.drawImage(dot, *m_pDot);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0xF0, 0x3C, 0x3C));
        painter.drawEllipse(dot);
    }
}
