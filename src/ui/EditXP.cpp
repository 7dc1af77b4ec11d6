/*
 * Paints a flat frame and a cue over a standard line edit and filters what the user types into it.
 * paintEvent works in layers: background, then the text drawn by QLineEdit, then the frame and cue
 * on top. The copy-only and ASCII-only modes act in keyPressEvent, and input-method text passes
 * through its own ASCII filter. Hover and focus changes request a repaint, as the cue depends on
 * focus.
 */
#include "ui/EditXP.h"

#include "foundation/DisplayScale.h"
#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/EditKeyRules.h"
#include "ui/ToolkitTheme.h"

#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr COLORREF kShadowColor = RGB(160, 160, 160);
constexpr COLORREF kFaceColor = RGB(240, 240, 240);
constexpr int kPlainId = 1298;   // the one edit drawn without frame or cue
} // namespace

CEditXP::CEditXP(QWidget *parent, int id) : QLineEdit(parent)
{
    SetDlgCtrlID(this, id);
    setFrame(false);
    setFont(ToolkitTheme::DefaultFont());
    setTextMargins(Scaled(2), 0, Scaled(2), 0);
    setAttribute(Qt::WA_Hover);
}

void CEditXP::SetCueText(const QString &cue)
{
    if (cue.isEmpty())
        return;
    m_strCue = cue;
    m_bFrameAndCue = true;
    update();
}

void CEditXP::SetCopyOnly(BYTE copyOnly)
{
    m_bCopyOnly = copyOnly != 0;
    EditKeyRules::ApplyCopyOnly(*this, m_bCopyOnly);
}

CEditXP &CEditXP::SetBorderColor(COLORREF color)
{
    m_clrBorder = color;
    update();
    return *this;
}

void CEditXP::SetBorderOffset(int pixels)
{
    m_nFrameOffset = pixels;
    update();
}

bool CEditXP::IsCueShown() const
{
    // The edit with kPlainId never shows a cue, even when one is set.
    return m_bFrameAndCue && !m_strCue.isEmpty() && text().isEmpty() && !hasFocus()
        && GetDlgCtrlID(this) != kPlainId;
}

void CEditXP::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before QLineEdit paints, since only one painter can be
        // active on a widget at a time.
        QPainter background(this);
        background.fillRect(rect(), isEnabled() ? QColor(Qt::white) : ColorFromRef(kFaceColor));
    }
    QLineEdit::paintEvent(event);
    if (GetDlgCtrlID(this) == kPlainId || !m_bFrameAndCue)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and height,
    // so a box of 100 x 20 needs 99 x 19. The offset moves just the bottom edge, down when
    // positive.
    const QRect outer = rect().adjusted(0, 0, -1, -1 + m_nFrameOffset);
    // Black has the value 0 and so cannot be chosen as the border: it selects the shadow colour.
    painter.setPen(QPen(ColorFromRef(m_clrBorder ? m_clrBorder : kShadowColor), 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(outer);
    painter.setPen(QPen(isEnabled() ? QColor(Qt::white) : ColorFromRef(kFaceColor), 0));
    painter.drawRect(outer.adjusted(1, 1, -1, -1));

    if (IsCueShown()) {
        painter.setFont(CueFont());
        painter.setPen(QColor(0x99, 0x99, 0x99));
        painter.drawText(CueArea(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         ShownCue());
    }
}

QStringList CEditXP::CueFamilies(const QString &face)
{
    return {QStringLiteral("宋体"), face};
}

QFont CEditXP::CueFont() const
{
    QFont cueFont = font();
    cueFont.setFamilies(CueFamilies(font().family()));
    return cueFont;
}

QRect CEditXP::CueArea() const
{
    return rect().adjusted(Scaled(2) + textMargins().left(), 0, -Scaled(2), 0);
}

QString CEditXP::ShownCue() const
{
    return QFontMetrics(CueFont()).elidedText(m_strCue, Qt::ElideRight, CueArea().width());
}

void CEditXP::keyPressEvent(QKeyEvent *event)
{
    // Accepting a refused key ends its handling here, so it does not travel on to the parent
    // widget.
    if (m_bCopyOnly && !EditKeyRules::CopyOnlyAllows(*event)) {
        event->accept();
        return;
    }
    // Keys without text, such as the arrows, and combinations with Ctrl pass this filter.
    if (m_bAsciiOnly && !event->text().isEmpty() && !EditKeyRules::IsAsciiOnly(event->text())
        && !(event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CEditXP::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_bAsciiOnly && !EditKeyRules::IsAsciiOnly(event->commitString())) {
        // The event is rebuilt with its preedit text and replacement range kept, so a commit of
        // "aé" inserts just "a".
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(EditKeyRules::AsciiOnly(event->commitString()),
                                 event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&filtered);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void CEditXP::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    m_bHover = true;
    update();
}

void CEditXP::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    if (m_bHover) {
        m_bHover = false;
        update();
    }
}

void CEditXP::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    update();
}

void CEditXP::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}
