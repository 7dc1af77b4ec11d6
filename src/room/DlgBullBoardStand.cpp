/*
 * Scrolls a read-only edit control across the strip by moving the control itself, not its text.
 * SetNotice sizes the edit to the text and puts it at the left edge, and each timer tick shifts it
 * left. The timer is tied to visibility: showEvent starts it, hideEvent stops it, and SetNotice
 * restarts it only while the strip is shown.
 */
#include "room/DlgBullBoardStand.h"

#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/QVEditEx.h"
#include "ui/ToolkitTheme.h"

#include <QFontMetrics>
#include <QHideEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Fixed at the first tick, for the life of the process.
int g_nStep = 0;

// Readable on the skin's background: the notice stands out in the accent's orange.
constexpr COLORREF kNoticeColor = RGB(0xF1, 0x8A, 0x39);
constexpr COLORREF kBackground = RGB(0x33, 0x33, 0x33);

} // namespace

CDlgBullBoardStand::CDlgBullBoardStand(QWidget *parent)
    : CQVDialogStand(kTemplateId, parent), m_pEdit(new CQVEditEx(this, IdNotice))
{
    // A strip inside its owner's title row, not a window of its own.
    setWindowFlags(Qt::Widget);
    m_pEdit->setReadOnly(true);
    m_pEdit->setFrame(false);
    m_pEdit->setFocusPolicy(Qt::NoFocus);
    m_pEdit->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(Scaled(14));
    font.setWeight(QFont::Medium);
    m_pEdit->setFont(font);
    m_pEdit->SetColors(kBackground, kBackground);
    m_pEdit->SetTextColors(kNoticeColor, kNoticeColor);
}

int CDlgBullBoardStand::Step()
{
    return g_nStep;
}

BOOL CDlgBullBoardStand::OnInitDialog()
{
    CQVDialogStand::OnInitDialog();
    SetNotice(m_strText);
    return TRUE;
}

void CDlgBullBoardStand::SetNotice(const QString &text)
{
    QRect area = rect();
    area.setTop(area.top() + Scaled(3));
    m_nTextWidth = text.isEmpty()
        ? 0
        : QFontMetrics(m_pEdit->font()).horizontalAdvance(text) + Scaled(5);
    m_strText = text;
    m_bRunning = true;
    // QRect's right edge is inclusive, hence the -1: a text width of 50 from left 0 gives right
    // 49.
    area.setRight(area.left() + m_nTextWidth - 1);
    m_pEdit->setText(text);
    m_pEdit->setCursorPosition(0);
    m_pEdit->setGeometry(area);
    if (isVisible()) {
        KillTimer(kTimerScroll);
        SetTimer(kTimerScroll, kScrollMs);
    }
}

// A new layout measures the notice again and sends it back to the left edge.
void CDlgBullBoardStand::LayoutChildControls()
{
    SetNotice(m_strText);
}

void CDlgBullBoardStand::OnTimer(UINT_PTR id)
{
    if (id != kTimerScroll) {
        CQVDialogStand::OnTimer(id);
        return;
    }
    OnScrollTick();
}

void CDlgBullBoardStand::OnScrollTick()
{
    // At least 1 pixel, or a small display scale could round the step to 0 and the notice would
    // stand still.
    if (g_nStep == 0)
        g_nStep = std::max(1, Scaled(4));
    if (!m_bRunning)
        return;
    QRect place = m_pEdit->geometry();
    place.translate(-g_nStep, 0);
    // True once the last pixel column has left the strip. With width 50 and step 4, the 12th tick
    // leaves the right edge at 1, still visible; the 13th puts it at -3, and the edit jumps to
    // just beyond the strip's right edge.
    if (place.right() + 1 < 1)
        place.moveLeft(width());
    m_pEdit->setGeometry(place);
}

void CDlgBullBoardStand::showEvent(QShowEvent *event)
{
    CQVDialogStand::showEvent(event);
    if (m_bRunning && m_nTextWidth != 0)
        SetTimer(kTimerScroll, kScrollMs);
}

void CDlgBullBoardStand::hideEvent(QHideEvent *event)
{
    KillTimer(kTimerScroll);
    CQVDialogStand::hideEvent(event);
}

void CDlgBullBoardStand::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ColorFromRef(kBackground));
}
