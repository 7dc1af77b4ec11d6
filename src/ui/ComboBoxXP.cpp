/*
 * Paints a flat combo box by hand and narrows what the wheel and the keyboard may do to it.
 * Pointer events of the combo, and of its edit when it is editable, go to one shared hover
 * tracker, which is bound to repaint the combo. Colours, arrow, list-only mode and wheel guard are
 * public fields read at each paint or event, so a colour changed later shows at the next repaint.
 */
#include "ui/ComboBoxXP.h"

#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/ComboEditXP.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitTheme.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>

namespace {
constexpr int kThumbWidth = 17;   // the width of the drop-button strip before scaling
constexpr COLORREF kFaceColor = RGB(240, 240, 240);
} // namespace

CComboBoxXP::CComboBoxXP(QWidget *parent, int id, bool editable) : QComboBox(parent)
{
    SetDlgCtrlID(this, id);
    setFont(ToolkitTheme::DefaultFont());
    m_tracker.Bind(this, CHoverTracker::InvalidateOwner);
    setInsertPolicy(QComboBox::InsertAtBottom);
    if (editable) {
        setEditable(true);
        // Replaces the plain line edit that setEditable made; the combo owns the new one.
        setLineEdit(new CComboEditXP(m_tracker, this));
    }
}

QRect CComboBoxXP::ButtonRect() const
{
    const int thumb = Scaled(kThumbWidth);
    return QRect(width() - thumb, 0, thumb, height());
}

QPolygonF CComboBoxXP::Triangle(const QRect &b)
{
    // With g_fExchangePW at 1 and lengths unscaled, a button 24 high gives off = 8: the base lies
    // 8 below the top, 12 wide and ending 6 before the right edge, and the tip points down at 16.
    const int off = int((b.height() - 8 * g_fExchangePW) / 2);
    const int w = Scaled(12);
    const int m = Scaled(6);
    const int right = b.left() + b.width();
    QPolygonF tri;
    tri << QPointF(right - m - w, b.top() + off) << QPointF(right - m, b.top() + off)
        << QPointF(right - m - w / 2.0, b.top() + b.height() - off);
    return tri;
}

void CComboBoxXP::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = rect();
    const QRect button = ButtonRect();
    painter.fillRect(r, isEnabled() ? QColor(Qt::white) : ColorFromRef(kFaceColor));

    // An editable combo leaves the text to its line edit, which would otherwise cover a second
    // copy.
    if (!isEditable()) {
        painter.setFont(font());
        painter.setPen(isEnabled() ? QColor(Qt::black) : QColor(0x6D, 0x6D, 0x6D));
        // The text starts Scaled(4) in and stops about Scaled(2) before the button; a longer text
        // is elided to that width.
        const QRect textRect(Scaled(4), 0, button.left() - Scaled(6), height());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         fontMetrics().elidedText(currentText(), Qt::ElideRight,
                                                  textRect.width()));
    }

    painter.setPen(QPen(ColorFromRef(m_clrBorder), 0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    QRect inner = r.adjusted(1, 1, -2, -2);
    inner.setRight(inner.right() - button.width());
    painter.setPen(QPen(isEnabled() ? QColor(Qt::white) : ColorFromRef(kFaceColor), 0));
    painter.drawRect(inner);

    const QRect fill(button.left() + 1, 1, button.width() - 2, height() - 2);
    painter.fillRect(fill, ColorFromRef(m_clrButtonFill));
    painter.setPen(QPen(ColorFromRef(m_clrBorder).lighter(120), 0));
    painter.drawLine(button.left(), 1, button.left(), height() - 2);
    if (m_bArrow) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x99, 0x99, 0x99));
        painter.drawPolygon(Triangle(button.adjusted(0, 0, 0, 0)));
    }
}

void CComboBoxXP::wheelEvent(QWheelEvent *event)
{
    // Accepting the event also keeps it from passing to the parent, so a closed combo under the
    // pointer neither changes its choice nor scrolls the panel behind it.
    if (m_bWheelGuard && !(view() && view()->isVisible())) {
        event->accept();
        return;
    }
    QComboBox::wheelEvent(event);
}

void CComboBoxXP::keyPressEvent(QKeyEvent *event)
{
    if (m_bListOnly) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            break;
        default:
            // Other keys end here, so typing a letter cannot jump to a matching item.
            event->accept();
            return;
        }
    }
    QComboBox::keyPressEvent(event);
}

void CComboBoxXP::enterEvent(QEnterEvent *event)
{
    QComboBox::enterEvent(event);
    m_tracker.OnMouseMove(this);
}

void CComboBoxXP::leaveEvent(QEvent *event)
{
    QComboBox::leaveEvent(event);
    m_tracker.OnMouseLeave(this);
}
