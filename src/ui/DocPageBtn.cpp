#include "ui/DocPageBtn.h"

#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace PngButtonState;

namespace {
constexpr int kLongNameCurrent = 122;
constexpr int kLongNameOther = 144;
constexpr int kCloseMarkWidth = 22;
// The close mark's icon, centred on the close area.
constexpr int kCloseIconSide = 16;
} // namespace

CDocPageBtn::CDocPageBtn(QWidget *parent, int id) : CQvPngButton(parent, id)
{
    m_bTextShown = true;
    // A tab takes exactly the place its strip gives it: with the margin other buttons take
    // when moved, neighbouring tabs would overlap and the strip would cut off their edges.
    SetExpandOnMove(false);
}

void CDocPageBtn::SetViewId(int viewId)
{
    m_nViewId = viewId;
    m_bTipOn = false;
    m_nNameWidth = 0;
    if (viewId != -1 && !text().isEmpty()) {
        m_nNameWidth = QFontMetrics(ToolkitTheme::DefaultFont()).horizontalAdvance(text());
        SetTipText(text());
        m_bTipOn = false;   // shown only for long names, while hovering
    }
    update();
}

QRect CDocPageBtn::CloseArea()
{
    return QRect(Scaled(100), Scaled(8), Scaled(22), Scaled(10));
}

WPARAM CDocPageBtn::PressAction(QPoint pos) const
{
    if (CloseArea().contains(pos) && GetCheck())
        return DOCTAB_CLOSE;
    return DOCTAB_ACTIVATE;
}

bool CDocPageBtn::WantsNameTip() const
{
    if (m_nViewId == -1)
        return false;
    return m_nNameWidth > (GetCheck() ? kLongNameCurrent : kLongNameOther);
}

Choice CDocPageBtn::CurrentChoice() const
{
    return ChooseDocTab({false, !isEnabled(), IsHovering(), GetCheck() != 0}, PresentImages());
}

void CDocPageBtn::OnHoverStart()
{
    if (!WantsNameTip())
        return;
    m_bTipOn = true;
    ShowTipAt(width() / 3);
}

void CDocPageBtn::DrawItem(QPainter &painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), QColor(221, 221, 221));
    const Choice choice = CurrentChoice();
    const QImage *image = GetImage(choice.image);
    if (image && image->isNull())
        image = nullptr;
    // A skin made for the tab covers it whole, its close mark included. A smaller image is an
    // icon: stretched over the tab it would hide the caption and show its mark where no click
    // closes, so the current tab shows it as its close mark, in the close area.
    const bool plate = image && image->width() * 2 >= width();
    if (plate)
        painter.drawImage(rect(), *image);
    else if (!image && ImagesRequested())
        DrawFallback(painter, rect(), choice);
    if (!plate && GetCheck())
        DrawCloseMark(painter, image);
    DrawButtonText(painter, ColorFromRef(GetTextColor(choice.colour)));
}

void CDocPageBtn::DrawCloseMark(QPainter &painter, const QImage *icon)
{
    const QRect area = CloseArea();
    const QPoint c = area.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (icon) {
        const int side = Scaled(kCloseIconSide);
        painter.drawImage(QRect(c.x() - side / 2, c.y() - side / 2, side, side), *icon);
    } else {
        const int side = std::min(area.width(), area.height()) - 2;
        painter.setPen(QPen(QColor(0x66, 0x66, 0x66), 1.5));
        painter.drawLine(QPointF(c.x() - side / 2.0, c.y() - side / 2.0),
                         QPointF(c.x() + side / 2.0, c.y() + side / 2.0));
        painter.drawLine(QPointF(c.x() + side / 2.0, c.y() - side / 2.0),
                         QPointF(c.x() - side / 2.0, c.y() + side / 2.0));
    }
    painter.restore();
}

void CDocPageBtn::DrawButtonText(QPainter &painter, const QColor &color)
{
    if (!m_bTextShown || text().isEmpty())
        return;
    QRect layout;
    if (m_bOffsetMode) {
        layout = rect();
        layout.setLeft(layout.left() + m_textOffset.x());
        layout.setTop(layout.top() + m_textOffset.y());
    } else {
        layout = m_rcText;
        layout.setLeft(m_rcText.left() + m_textOffset.x() + 5);
    }
    // Room for the close mark of the current tab, which grows with the display scale.
    if (GetCheck())
        layout.setWidth(layout.width() - Scaled(kCloseMarkWidth));
    const QFont font = FontFor(CurrentChoice().font);
    painter.setFont(font);
    painter.setPen(color);
    const QString shown = QFontMetrics(font).elidedText(text(), Qt::ElideMiddle, layout.width());
    painter.drawText(layout,
                     (m_bCenterText ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter
                         | Qt::TextSingleLine,
                     shown);
}

void CDocPageBtn::Notify(WPARAM action)
{
    NotifyParent(this, WM_DOCTAB_NOTIFY, action, LPARAM(m_nViewId));
}

void CDocPageBtn::mousePressEvent(QMouseEvent *event)
{
    const WPARAM action = PressAction(event->position().toPoint());
    QPointer<CDocPageBtn> self(this);
    CQvPngButton::mousePressEvent(event);
    if (!self || !isEnabled() || event->button() != Qt::LeftButton)
        return;
    Notify(action);
}

void CDocPageBtn::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (isEnabled() && event->button() == Qt::LeftButton && GetCheck()) {
        Notify(DOCTAB_CLOSE);
        return;
    }
    CQvPngButton::mouseDoubleClickEvent(event);
}
