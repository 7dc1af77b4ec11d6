/*
 * Recolours a line edit when its focus, its enabled state or its configured colours change. Each
 * of these ends in ApplyColors, which gets the fitting pair from CurrentColors and writes it into
 * a copy of the palette saved at construction. Key presses pass the copy-only filter before
 * QLineEdit sees them.
 */
#include "ui/QVEditEx.h"

#include "platform/Colorref.h"
#include "ui/ControlNotify.h"
#include "ui/EditKeyRules.h"
#include "ui/ToolkitTheme.h"

#include <QKeyEvent>

namespace {
constexpr COLORREF kDisabledText = 0x0000FF;
} // namespace

CQVEditEx::CQVEditEx(QWidget *parent, int id) : QLineEdit(parent)
{
    SetDlgCtrlID(this, id);
    setFrame(false);
    setFont(ToolkitTheme::DefaultFont());
    // Must be taken before the first ApplyColors, which builds each new palette from this copy and
    // not from the last one it set.
    m_basePalette = palette();
    ApplyColors();
}

// A disabled box ignores the focus: its text is red (a COLORREF keeps red in its low byte) on the
// unfocused background. The background stays empty until brushesMade.
CQVEditEx::Colors CQVEditEx::Resolve(bool enabled, bool focused, bool brushesMade, COLORREF text,
                                     COLORREF focusedText, COLORREF background,
                                     COLORREF focusedBackground)
{
    Colors colors;
    if (enabled) {
        colors.text = focused ? focusedText : text;
        if (brushesMade)
            colors.background = focused ? focusedBackground : background;
    } else {
        colors.text = kDisabledText;
        if (brushesMade)
            colors.background = background;
    }
    return colors;
}

CQVEditEx::Colors CQVEditEx::CurrentColors() const
{
    return Resolve(isEnabled(), m_bFocused, m_bBrushesMade, m_clrText, m_clrTextFocus, m_clrBack,
                   m_clrBackFocus);
}

void CQVEditEx::ApplyColors()
{
    const Colors colors = CurrentColors();
    QPalette pal = m_basePalette;
    // The groups share one colour pair because Resolve has already dealt with the enabled state.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Text, ColorFromRef(colors.text));
        if (colors.background) {
            pal.setColor(group, QPalette::Base, ColorFromRef(*colors.background));
            pal.setColor(group, QPalette::Window, ColorFromRef(*colors.background));
        }
    }
    setPalette(pal);
    setAutoFillBackground(colors.background.has_value());
    update();
}

void CQVEditEx::SetColors(COLORREF background, COLORREF focusedBackground)
{
    m_clrBack = background;
    m_clrBackFocus = focusedBackground;
    m_bBrushesMade = true;
    ApplyColors();
}

void CQVEditEx::SetTextColors(COLORREF textColor, COLORREF focusedText)
{
    m_clrText = textColor;
    m_clrTextFocus = focusedText;
    ApplyColors();
}

void CQVEditEx::SetFontSize(int height)
{
    QFont f = ToolkitTheme::DefaultFont();
    // A height of zero or less keeps the default font's own size.
    if (height > 0)
        f.setPixelSize(height);
    setFont(f);
    update();
}

void CQVEditEx::SetCopyOnly(bool copyOnly)
{
    m_bCopyOnly = copyOnly;
    EditKeyRules::ApplyCopyOnly(*this, copyOnly);
}

void CQVEditEx::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (!m_bFocused) {
        m_bFocused = true;
        ApplyColors();
    }
}

void CQVEditEx::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_bFocused) {
        m_bFocused = false;
        ApplyColors();
    }
}

void CQVEditEx::keyPressEvent(QKeyEvent *event)
{
    if (m_bCopyOnly && !EditKeyRules::CopyOnlyAllows(*event)) {
        // Accepting the refused key stops it here; an ignored one would travel on to the parent.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CQVEditEx::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // The type test also keeps the palette change made by ApplyColors from calling it again.
    if (event->type() == QEvent::EnabledChange)
        ApplyColors();
}
