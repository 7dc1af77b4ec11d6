/*
 * Draws a participant's name left-aligned over a video. SetName only stores it, Draw copies it for
 * paintEvent, and SetColour repaints by itself.
 */
#include "video/DlgUserName.h"

#include "foundation/DisplayScale.h"

#include <QPainter>

CDlgUserName::CDlgUserName(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_font = g_fontDefault;
    const double s = g_fExchangePW;
    // At scale 1 the text is 16 pixels high, at 1.5 it is 21 (12 + 4 * 2.25).
    m_font.setPixelSize(int(12 + 4 * s * s));
    setGeometry(0, 70, Scaled(170), Scaled(30));
}

void CDlgUserName::SetColour(COLORREF rgb)
{
    m_nRed = int(rgb & 0xFF);
    m_nGreen = int((rgb >> 8) & 0xFF);
    m_nBlue = int((rgb >> 16) & 0xFF);
    update();
}

COLORREF CDlgUserName::GetColour() const
{
    return COLORREF(m_nRed) | (COLORREF(m_nGreen) << 8) | (COLORREF(m_nBlue) << 16);
}

void CDlgUserName::Draw()
{
    if (m_strName.isEmpty())
        return;
    // paintEvent reads this copy, so a name from SetName appears only after Draw.
    m_strDrawn = m_strName;
    update();
}

void CDlgUserName::paintEvent(QPaintEvent *)
{
    if (m_strDrawn.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(QColor(m_nRed, m_nGreen, m_nBlue));
    const int margin = int(8 * g_fExchangePW);
    painter.drawText(rect().adjusted(margin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     m_strDrawn);
}
