/*
 * Draws a text button on an optional rounded plate whose colour follows focus and hover. The
 * setters and the focus, hover and enabled events store their change and call RedrawNow; painting
 * then works everything out afresh from the stored fields. PlateColor and ChooseTextBrush hold the
 * decisions and depend only on their arguments. ShownText and DrawItem share TextFont and the left
 * margin, so the text is shortened for the room it is drawn in.
 */
#include "ui/ZNGdiBtn.h"

#include "platform/Colorref.h"
#include "ui/ButtonTip.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitTheme.h"

#include <QPainter>
#include <QEvent>
#include <QPainterPath>

// Without focus, the hover colour beats the back colour, and both need the pointer over the
// button. With focus, the back colour comes first and needs no pointer. The border colour is the
// last choice in both cases and fills the whole plate. With back and border set, an unfocused
// button shows the border colour, and the back colour once hovered.
std::optional<COLORREF> CZNGdiBtn::PlateColor(const PlateInput &in)
{
    if (!in.focused) {
        if (in.hovered) {
            if (in.hoverBack)
                return in.hoverBackColor;
            if (in.back)
                return in.backColor;
        }
        if (in.border)
            return in.borderColor;
        return std::nullopt;
    }
    if (in.back)
        return in.backColor;
    if (in.hoverBack && in.hovered)
        return in.hoverBackColor;
    if (in.border)
        return in.borderColor;
    return std::nullopt;
}

// The hover brush follows focus, not the pointer, and needs both a hover colour and a hover font
// to be set. Disabled comes first, but only if it has a colour of its own.
CZNGdiBtn::TextBrush CZNGdiBtn::ChooseTextBrush(bool enabled, bool focused, bool hasDisabled,
                                                bool hasHover, bool hasHoverFont)
{
    if (!enabled && hasDisabled)
        return BrushDisabled;
    if (focused && hasHoverFont && hasHover)
        return BrushHover;
    return BrushNormal;
}

CZNGdiBtn::CZNGdiBtn(QWidget *parent, int id)
    : QAbstractButton(parent), m_fontNormal(ToolkitTheme::DefaultFont())
{
    SetDlgCtrlID(this, id);
    CButtonTip::Attach(this);
    setFocusPolicy(Qt::StrongFocus);
}

void CZNGdiBtn::RedrawNow()
{
    ++m_nRedraws;
    // A transparent button shows its parent through, so the parent's area beneath is repainted,
    // and the button with it.
    if (parentWidget() && m_bTransparent)
        parentWidget()->update(geometry());
    else
        update();
}

void CZNGdiBtn::SetBorderColorRef(bool flag, COLORREF color)
{
    m_bBorder = flag;
    // Switching the border off keeps its last colour, whereas the back and hover setters store
    // theirs either way.
    if (flag)
        m_clrBorder = color;
    RedrawNow();
}

void CZNGdiBtn::SetBorderColor(bool flag, BYTE r, BYTE g, BYTE b)
{
    SetBorderColorRef(flag, RGB(r, g, b));
}

void CZNGdiBtn::SetBackColorRef(bool flag, COLORREF color)
{
    m_bBack = flag;
    m_clrBack = color;
    RedrawNow();
}

void CZNGdiBtn::SetBackColor(bool flag, BYTE r, BYTE g, BYTE b)
{
    SetBackColorRef(flag, RGB(r, g, b));
}

void CZNGdiBtn::SetHoverBackColor(bool flag, COLORREF color)
{
    m_bHoverBack = flag;
    m_clrHoverBack = color;
    RedrawNow();
}

void CZNGdiBtn::SetNormalTextColor(COLORREF color)
{
    m_clrNormalText = ColorFromRef(color);
    RedrawNow();
}

void CZNGdiBtn::SetTextAndHoverColor(COLORREF normal, COLORREF hover)
{
    m_clrNormalText = ColorFromRef(normal);
    m_clrHoverText = ColorFromRef(hover);
    RedrawNow();
}

void CZNGdiBtn::SetDisabledTextColor(BYTE r, BYTE g, BYTE b)
{
    m_clrDisabledText = QColor(r, g, b);
    RedrawNow();
}

void CZNGdiBtn::SetTextAlign(int horizontal, int vertical)
{
    if (horizontal == m_nAlignH && vertical == m_nAlignV)
        return;
    m_nAlignH = horizontal;
    m_nAlignV = vertical;
    RedrawNow();
}

void CZNGdiBtn::SetFontSize(int height)
{
    m_fontNormal = ToolkitTheme::DefaultFont();
    // setPixelSize takes only sizes above zero, so 0 and negative heights become 1 here.
    m_fontNormal.setPixelSize(std::max(1, height));
    m_fontNormal.setUnderline(m_bUnderline);
    RedrawNow();
}

void CZNGdiBtn::SetFontHeights(int normalHeight, int hoverHeight)
{
    m_fontNormal = ToolkitTheme::DefaultFont();
    // Here the sign is dropped, so -12 and 12 both give 12 pixels, and 0 keeps the default size.
    if (normalHeight != 0)
        m_fontNormal.setPixelSize(std::abs(normalHeight));
    m_fontNormal.setUnderline(m_bUnderline);
    QFont hover = ToolkitTheme::DefaultFont();
    if (hoverHeight != 0)
        hover.setPixelSize(std::abs(hoverHeight));
    m_fontHover = hover;
    RedrawNow();
}

void CZNGdiBtn::SetText(const QString &caption)
{
    if (caption != text())
        setText(caption);
    RedrawNow();
}

CZNGdiBtn::PlateInput CZNGdiBtn::CurrentPlateInput() const
{
    // Values are matched to the fields by position; swapped flags would still compile.
    return {m_bFocused, m_bHovered,   m_bBorder,  m_bBack,
            m_bHoverBack, m_clrBorder, m_clrBack, m_clrHoverBack};
}

void CZNGdiBtn::DrawRoundRect(QPainter &painter, const QRectF &rect, double r,
                              const QColor &color)
{
    // Four quarter arcs, each in an r x r box; the path closes the straight edges.
    const double x = rect.x();
    const double y = rect.y();
    const double w = rect.width();
    const double h = rect.height();
    QPainterPath path;
    // Qt counts angles anticlockwise from three o'clock, so 180 with a sweep of -90 runs from the
    // left side up to the top. The arcs follow clockwise, and arcTo joins each to the one before
    // with a straight line.
    path.arcMoveTo(QRectF(x, y, r, r), 180);
    path.arcTo(QRectF(x, y, r, r), 180, -90);
    path.arcTo(QRectF(x + w - 2 * r, y, r, r), 90, -90);
    path.arcTo(QRectF(x + w - 2 * r, y + h - 2 * r, r, r), 0, -90);
    path.arcTo(QRectF(x, y + h - 2 * r, r, r), -90, -90);
    path.closeSubpath();
    painter.save();
    painter.setPen(QPen(color, 1.0));
    painter.setBrush(color);
    painter.drawPath(path);
    painter.restore();
}

// Paints nothing, so what the parent painted stays visible around the plate.
void CZNGdiBtn::EraseBackground(QPainter &) {}

QFont CZNGdiBtn::TextFont() const
{
    // The stored font is used for underlined text only; other text takes the default font.
    return m_bUnderline ? m_fontNormal : ToolkitTheme::DefaultFont();
}

QColor CZNGdiBtn::TextColor() const
{
    // Underlined text keeps the normal colour in every state.
    if (m_bUnderline)
        return m_clrNormalText;
    switch (ChooseTextBrush(isEnabled(), m_bFocused, m_clrDisabledText.has_value(),
                            m_clrHoverText.has_value(), m_fontHover.has_value())) {
    // The optional colours can be read without a test, since ChooseTextBrush returns these brushes
    // only when the colour is set.
    case BrushDisabled:
        return *m_clrDisabledText;
    case BrushHover:
        return *m_clrHoverText;
    case BrushNormal:
        break;
    }
    return m_clrNormalText;
}

Qt::Alignment CZNGdiBtn::TextAlignment() const
{
    // 0 and 2 pick the two sides, and any other value centres; the vertical setting works the same
    // way.
    const Qt::Alignment h = m_nAlignH == 0   ? Qt::AlignLeft
                            : m_nAlignH == 2 ? Qt::AlignRight
                                             : Qt::AlignHCenter;
    const Qt::Alignment v = m_nAlignV == 0   ? Qt::AlignTop
                            : m_nAlignV == 2 ? Qt::AlignBottom
                                             : Qt::AlignVCenter;
    return h | v;
}

void CZNGdiBtn::DrawItem(QPainter &painter)
{
    // Filled before the plate, so the grey stays visible outside its rounded corners.
    if (GetDlgCtrlID(this) == kGreyFaceId)
        painter.fillRect(rect(), QColor(0xF3, 0xF3, 0xF3));
    painter.setRenderHint(QPainter::Antialiasing);
    if (const auto plate = PlateColor(CurrentPlateInput()))
        DrawRoundRect(painter, QRectF(rect()), kCornerRadius, ColorFromRef(*plate));
    painter.setFont(TextFont());
    painter.setPen(TextColor());
    // The top margin shifts the rectangle without shortening it: a margin of 4 in a button 20 high
    // moves centred text down by 4.
    const QRect layout(m_nLeftMargin, m_nTopMargin, width() - m_nLeftMargin, height());
    painter.drawText(layout, int(TextAlignment()) | Qt::TextSingleLine, ShownText());
}

QString CZNGdiBtn::ShownText() const
{
    // Shortened in the middle, so the start and end of the text stay readable; a width of 100 with
    // a left margin of 10 leaves 90.
    return QFontMetrics(TextFont()).elidedText(text(), Qt::ElideMiddle,
                                               width() - m_nLeftMargin);
}

void CZNGdiBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    EraseBackground(painter);
    DrawItem(painter);
}

void CZNGdiBtn::focusInEvent(QFocusEvent *event)
{
    QAbstractButton::focusInEvent(event);
    m_bFocused = true;
    RedrawNow();
}

void CZNGdiBtn::focusOutEvent(QFocusEvent *event)
{
    QAbstractButton::focusOutEvent(event);
    m_bFocused = false;
    RedrawNow();
}

void CZNGdiBtn::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // Comparing with the remembered state avoids a redraw when nothing really changed.
    if (event->type() == QEvent::EnabledChange && isEnabled() != m_bEnabled) {
        m_bEnabled = isEnabled();
        RedrawNow();
    }
}

void CZNGdiBtn::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    // With tracking off the hover flag is not set here, so entering causes no redraw.
    if (m_bTrackHover && !m_bHovered) {
        m_bHovered = true;
        RedrawNow();
    }
}

void CZNGdiBtn::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    if (m_bTrackHover) {
        m_bHovered = false;
        RedrawNow();
    }
}
