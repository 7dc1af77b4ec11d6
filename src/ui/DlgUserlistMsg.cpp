/*
 * Draws one line of text over a skin image, or over a dark plate without one, into an off-screen
 * surface and shows that surface as a frameless window for a limited time. Set the text before
 * MoveWindow, because MoveWindow measures it to choose the window size. ShowTip then renders,
 * shows the window and starts the timer whose tick shrinks and hides it. paintEvent draws only
 * from the surface, so a new text, colour or image becomes visible at the next Render, not at the
 * next repaint.
 */
#include "ui/DlgUserlistMsg.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "platform/Compositing.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CDlgUserlistMsg::CDlgUserlistMsg(QWidget *parent)
    : CWndT<QDialog>(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Translucent only where a compositing manager blends it (see CQVDialogEx).
    setAttribute(Qt::WA_TranslucentBackground, CompositingManagerRunning());
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    m_font = QFont(QStringLiteral("微软雅黑"));
    // QFont rejects a pixel size of 0 or less, so a small scale still ends at 1.
    m_font.setPixelSize(std::max(1, Scaled(12)));
    m_font.setWeight(QFont::Normal);
}

void CDlgUserlistMsg::Create()
{
    if (m_bCreated)
        return;
    m_bCreated = true;
    setGeometry(0, 0, 10, 10);
    // An image that is already set wins; the id is looked up only while there is none.
    if (!m_pBackground && m_nImageId != 0)
        m_pBackground = CConfigManger::Instance().LoadPNG(m_nImageId);
}

void CDlgUserlistMsg::Render()
{
    m_surface.Reset(size());
    if (m_surface.IsNull())
        return;
    QPainter painter(&m_surface.Layer());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_pBackground && !m_pBackground->isNull()) {
        painter.drawImage(rect(), *m_pBackground);
    } else {
        // Without a skin image: a dark rounded plate for the white text.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x20, 0x24, 0x2C));
        painter.drawRoundedRect(QRectF(rect()), Scaled(4), Scaled(4));
    }
    painter.setFont(m_font);
    painter.setPen(m_nTextColor == kWhiteText ? QColor(Qt::white)
                                              : QColor::fromRgba(m_nTextColor));
    const QString shown = painter.fontMetrics().elidedText(m_strText, Qt::ElideRight, width());
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, shown);
    painter.end();
    // Capped before the cast to BYTE, which would keep only the low eight bits and turn 300 into
    // 44.
    m_surface.Push(this, BYTE(std::min<WORD>(m_nAlpha, 255)), true);
}

void CDlgUserlistMsg::ShowTip(int)
{
    // Tried again here for an id that was set after Create or a lookup that gave no image.
    if (!m_pBackground && m_nImageId != 0)
        m_pBackground = CConfigManger::Instance().LoadPNG(m_nImageId);
    Render();
    show();
    SetTimer(kHideTimer, kShowMs);
}

void CDlgUserlistMsg::OnTimer(UINT_PTR id)
{
    if (id != kHideTimer)
        return;
    KillTimer(kHideTimer);
    setGeometry(0, 0, 10, 10);
    hide();
}

void CDlgUserlistMsg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Re-rendered while it shows; a resize never shows it again or restarts its time.
    if (m_pBackground && isVisible())
        Render();
}

void CDlgUserlistMsg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_surface.Paint(painter, testAttribute(Qt::WA_TranslucentBackground)
                                 ? QColor(Qt::transparent)
                                 : palette().color(QPalette::Window));
}

QRect CDlgUserlistMsg::FitRect(const QRect &rect, const QSize &textSize)
{
    // With a scale of 1, a rectangle at left 50 and 100 wide and a text 90 wide, 120 pixels are
    // needed: the left edge moves by half of the missing 20 to 40, and the width becomes 120.
    QRect fitted = rect;
    const int needWidth = textSize.width() + Scaled(30);
    if (needWidth >= rect.width()) {
        const int grow = needWidth - rect.width();
        fitted.setLeft(rect.left() - grow / 2);
        fitted.setWidth(needWidth);
    }
    const int needHeight = textSize.height() + Scaled(20);
    if (needHeight >= rect.height()) {
        const int grow = needHeight - rect.height();
        fitted.setTop(rect.top() - grow / 2);
        fitted.setHeight(needHeight);
    }
    return fitted;
}

void CDlgUserlistMsg::MoveWindow(int x, int y, int width, int height, bool)
{
    const QFontMetrics metrics(m_font);
    const QSize text(metrics.horizontalAdvance(m_strText), metrics.height());
    setGeometry(FitRect(QRect(x, y, width, height), text));
}

void CDlgUserlistMsg::MoveWindow(const QRect &rect, bool repaint)
{
    MoveWindow(rect.x(), rect.y(), rect.width(), rect.height(), repaint);
}
