/*
 * Puts a self-drawn face over Qt's date-time editor. An event filter on the line edit swallows its
 * painting and records clicks, while paintEvent draws background, highlight, text, button and
 * frame. The last click position and the current text together decide which field is highlighted.
 * A second filter on the calendar's window turns its hiding into the close-up message to the
 * parent.
 */
#include "ui/QVDateTimeCtrl.h"

#include "foundation/ConfigManger.h"
#include "foundation/DisplayScale.h"
#include "ui/DateTimeFieldRect.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"

#include <QCalendarWidget>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Windows version number (major * 10 + minor) from which the button sits further left on
// scaled displays.
constexpr int kWindows7 = 61;
// Room before the text, as the text drawing of the original platform leaves it.
constexpr int kTextInset = 2;

// Cuts the fraction off rather than rounding: 15 at a scale of 1.5 gives 22, not 23.
int ScaledBy(double px)
{
    return static_cast<int>(px * g_fExchangePW);
}

} // namespace

CQVDateTimeCtrl::CQVDateTimeCtrl(QWidget *parent) : CWndT<QDateTimeEdit>(parent)
{
    setCalendarPopup(true);
    setFont(g_fontLarge);
    lineEdit()->installEventFilter(this);
    if (QCalendarWidget *calendar = calendarWidget())
        calendar->window()->installEventFilter(this);
    // The editor's own painting is swallowed, so a changed value shows only when this widget
    // repaints.
    connect(this, &QDateTimeEdit::dateTimeChanged, this, [this] { update(); });
}

void CQVDateTimeCtrl::SetButtonImage(const QImage *image)
{
    m_pButton = image && !image->isNull() ? image : nullptr;
    update();
}

void CQVDateTimeCtrl::SetTextColor(const QColor &colour)
{
    m_clrText = colour;
    update();
}

void CQVDateTimeCtrl::SetPaintFlag(BYTE flag)
{
    m_byPaintFlag = flag;
    update();
}

QWidget *CQVDateTimeCtrl::CalendarWindow() const
{
    QCalendarWidget *calendar = calendarWidget();
    return calendar ? calendar->window() : nullptr;
}

// Measures with the same font that paintEvent draws with; a different one would shift the
// highlight away from the text.
QRectF CQVDateTimeCtrl::GetFieldRect() const
{
    const QFontMetricsF fm(g_fontLarge);
    return CDateTimeFieldRect::Compute(text(), m_ptClick.x(), QSizeF(size()),
                                       [&fm](const QString &s) { return fm.horizontalAdvance(s); });
}

// At scale 1.5 on version 61 or later, a control 200 wide gets a button of side 22 at x = 200 - 37
// = 163, y = 4. At scale 1.0 the side is 15 and x is 183, whatever the version.
QRect CQVDateTimeCtrl::ButtonRect() const
{
    const int side = ScaledBy(15);
    const bool leftOfEdge =
        CConfigManger::Instance().GetWindowsVersion() >= kWindows7 && g_fExchangePW != 1.0;
    const int x = width() - ScaledBy(leftOfEdge ? 25 : 17);
    return QRect(x, ScaledBy(3), side, side);
}

void CQVDateTimeCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().base());
    painter.setFont(g_fontLarge);

    // The highlight goes down before the text, which would otherwise be covered.
    if (m_byPaintFlag) {
        const QRectF field = GetFieldRect();
        if (!field.isEmpty())
            painter.fillRect(field, m_clrHighlight);
    }
    painter.setPen(m_clrText);
    painter.drawText(QRect(kTextInset, 0, width() - kTextInset, height()),
                     Qt::AlignLeft | Qt::AlignVCenter, text());

    if (!m_byPaintFlag) {
        const QRect button = ButtonRect();
        if (m_pButton) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(button, *m_pButton);
        } else {
            QPainterPath arrow;
            const QRectF r = QRectF(button).adjusted(3, 5, -3, -5);
            arrow.moveTo(r.topLeft());
            arrow.lineTo(r.topRight());
            arrow.lineTo(r.center().x(), r.bottom());
            arrow.closeSubpath();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(arrow, QColor(90, 90, 90));
            painter.setRenderHint(QPainter::Antialiasing, false);
        }
    }

    painter.setPen(QPen(m_clrFrame, 1.0));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom lines at x + width and y + height, so the size is
    // reduced by one to keep them inside the widget.
    painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
}

void CQVDateTimeCtrl::mousePressEvent(QMouseEvent *event)
{
    m_ptClick = event->position().toPoint();
    QDateTimeEdit::mousePressEvent(event);
    repaint();
}

bool CQVDateTimeCtrl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lineEdit()) {
        // The face is ours; the editor underneath only edits.
        if (event->type() == QEvent::Paint)
            return true;
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // The click arrives in the line edit's coordinates, while the field rectangle is
            // worked out in those of the whole control.
            m_ptClick = lineEdit()->mapTo(this, mouse->position().toPoint());
            update();
        }
    } else if (watched == CalendarWindow() && event->type() == QEvent::Hide) {
        OnCloseUp();
    }
    return QDateTimeEdit::eventFilter(watched, event);
}

void CQVDateTimeCtrl::OnCloseUp()
{
    update();
    ::PostMessage(NotifyParentHwnd(this), WM_DTP_CLOSEUP, 0, 0);
}
