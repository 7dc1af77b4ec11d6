/*
 * Draws a text label whose lines, layout and tooltip all come from one cached wrapping result.
 * ShownLines builds that result from the text, font, length limit and area; paintEvent draws it,
 * and IsCut compares it with the full text. Changes of text, font or size pass through
 * UpdateCutTip, which acts only once SetCutOnPurpose has been called.
 */
#include "ui/TransparentStatic.h"

#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/LabelText.h"
#include "ui/ToolkitTheme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

CTransparentStatic::CTransparentStatic(QWidget *parent, int id)
    : QWidget(parent), m_font(ToolkitTheme::DefaultFont())
{
    SetDlgCtrlID(this, id);
}

void CTransparentStatic::SetWindowText(const QString &text)
{
    if (text == m_strText)
        return;
    m_strText = text;
    UpdateCutTip();
    update();
}

void CTransparentStatic::SetCutOnPurpose()
{
    m_bCutOnPurpose = true;
    UpdateCutTip();
}

bool CTransparentStatic::IsCut() const
{
    // Wrapping turns spaces into line breaks: only the other characters count.
    static const auto squeezed = [](QString text) {
        text.removeIf([](QChar c) { return c.isSpace(); });
        return text;
    };
    // "ab cd" wrapped into "ab" and "cd" joins to "abcd" and counts as whole; a dropped or
    // replaced character makes the two sides differ.
    return !m_strText.isEmpty() && squeezed(ShownLines().join(QString())) != squeezed(m_strText);
}

void CTransparentStatic::UpdateCutTip()
{
    // An empty string removes a tip left from when the text did not fit.
    if (m_bCutOnPurpose)
        setToolTip(IsCut() ? m_strText : QString());
}

void CTransparentStatic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    UpdateCutTip();
}

bool CTransparentStatic::event(QEvent *event)
{
    // A hidden label's size can change without a resize event until it shows.
    if (event->type() == QEvent::ToolTip || event->type() == QEvent::Show)
        UpdateCutTip();
    // The same font measures differently on another screen.
    if (event->type() == QEvent::ScreenChangeInternal)
        m_shown.valid = false;
    // The base class shows the tooltip from the stored text, so the refresh above has to come
    // first.
    return QWidget::event(event);
}

void CTransparentStatic::SetTextColor(COLORREF color)
{
    m_clrText = color;
    update();
}

// The delta applies to the default font, not the current one: two calls with 2 still give default
// plus 2, and a weight set earlier is lost.
void CTransparentStatic::ChangeFontSize(int delta)
{
    m_font = ToolkitTheme::FontWithHeightDelta(ToolkitTheme::DefaultFont(), delta);
    UpdateCutTip();
}

void CTransparentStatic::SetBoldFont()
{
    m_font = ToolkitTheme::FontWithWeight(ToolkitTheme::DefaultFont(), 600, 1);
    UpdateCutTip();
}

void CTransparentStatic::SetFontWeight(int weight, int delta)
{
    m_font = ToolkitTheme::FontWithWeight(ToolkitTheme::DefaultFont(), weight, delta);
    UpdateCutTip();
}

int CTransparentStatic::GetTextWidth() const
{
    if (!m_measured.valid || m_measured.text != m_strText || m_measured.font != m_font) {
        // Adding 1 before truncating leaves up to a pixel to spare: an advance of 40.0 or 40.3
        // gives 41.
        m_measured.width =
            int(std::trunc(QFontMetricsF(m_font).horizontalAdvance(m_strText) + 1.0));
        m_measured.text = m_strText;
        m_measured.font = m_font;
        m_measured.valid = true;
    }
    return m_measured.width;
}

Qt::Alignment CTransparentStatic::TextAlignment() const
{
    // Left wins over centre when both flags are set; with neither, the text goes right.
    Qt::Alignment align = m_bAlignLeft ? Qt::AlignLeft
                                       : (m_bAlignCenter ? Qt::AlignHCenter : Qt::AlignRight);
    switch (m_nVAlign) {
    case 1:
        return align | Qt::AlignVCenter;
    case 2:
        return align | Qt::AlignBottom;
    default:
        return align | Qt::AlignTop;
    }
}

QRect CTransparentStatic::LayoutRect() const
{
    return QRect(m_nLeftMargin, 0, width() - m_nLeftMargin, height());
}

QStringList CTransparentStatic::ShownLines(QRect *layoutOut) const
{
    const QRect base = LayoutRect();
    // Everything the wrapping depends on is compared here, so setters need not drop the cache; a
    // new input to the layout must join this test and the stored copies below.
    if (!m_shown.valid || m_shown.base != base || m_shown.text != m_strText
        || m_shown.maxTextLength != m_nMaxTextLength || m_shown.font != m_font) {
        const QFontMetricsF metrics(m_font);
        const LabelText::Plan plan = LabelText::PlanMaxLength(
            m_strText, m_nMaxTextLength,
            [&metrics](const QString &s) { return int(std::ceil(metrics.horizontalAdvance(s))); });
        // A limit from the plan replaces the width but keeps the left edge, so wrapping and
        // alignment both work inside the limited area; a negative one leaves the full width.
        QRect layout = base;
        if (plan.widthLimit >= 0)
            layout.setWidth(plan.widthLimit);
        m_shown.lines = LabelText::WrapLines(plan.text, m_font, layout.width(), layout.height());
        m_shown.text = m_strText;
        m_shown.maxTextLength = m_nMaxTextLength;
        m_shown.font = m_font;
        m_shown.base = base;
        m_shown.layout = layout;
        m_shown.valid = true;
    }
    if (layoutOut)
        *layoutOut = m_shown.layout;
    return m_shown.lines;
}

void CTransparentStatic::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect inner(1, 1, width() - 2, height() - 2);
    if (m_bFill)
        painter.fillRect(inner, ColorFromRef(m_clrFill));

    QRect layout;
    const QStringList lines = ShownLines(&layout);
    const Qt::Alignment align = TextAlignment();
    const int lineHeight = QFontMetrics(m_font).lineSpacing();
    const int blockHeight = lineHeight * int(lines.size());
    // Lines are stacked by hand from y. Centred in a height of 40, two lines of 15 start at 5; a
    // block taller than the label starts above its top.
    int y = layout.top();
    if (align & Qt::AlignVCenter)
        y = layout.top() + (layout.height() - blockHeight) / 2;
    else if (align & Qt::AlignBottom)
        y = layout.bottom() + 1 - blockHeight;

    painter.setFont(m_font);
    painter.setPen(ColorFromRef(m_clrText));
    for (const QString &line : lines) {
        painter.drawText(QRect(layout.left(), y, layout.width(), lineHeight),
                         int(align & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
        y += lineHeight;
    }

    // The frame comes last so that neither fill nor text covers it.
    if (m_bFrame) {
        painter.setPen(QPen(ColorFromRef(m_clrFrame), 0));
        painter.setBrush(Qt::NoBrush);
        // An outline drawn with a thin pen reaches one pixel past the rectangle's width and
        // height, so both shrink by one to stay on the filled area.
        painter.drawRect(inner.adjusted(0, 0, -1, -1));
    }
}
