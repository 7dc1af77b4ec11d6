/*
 * Runs a pop-up column of text buttons and paints their captions itself into the window's layer.
 * Clicks pass through Press, OnPress and Tell to the owner's sink, while hover changes arrive as a
 * notify message and reach OnHover. A button whose look changed is marked dirty; DrawChildControls
 * paints the dirty ones, or all on request, and clears the mark.
 */
#include "room/PopButtonPanel.h"

#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

CPopButtonPanel::CPopButtonPanel(UINT templateId, const std::vector<int> &ids, QWidget *parent)
    : CQVDialogEx(templateId, parent)
{
    SetStyleFlag(1);
    for (int id : ids) {
        auto *button = new CButtonCheck(this, id);
        button->SetSubFlag(1);
        button->setFocusPolicy(Qt::NoFocus);
        QObject::connect(button, &QAbstractButton::clicked, this, [this, id] { Press(id); });
        m_buttons.push_back(button);
    }
    OnMessage(WM_POPBUTTON_NOTIFY, &CPopButtonPanel::OnButtonNotify);
}

BOOL CPopButtonPanel::OnInitDialog()
{
    CQVDialogEx::OnInitDialog();
    // Three buttons give 2 * 38 + 28 + 2 * 8 = 120 before scaling.
    resize(Scaled(kWidth), Scaled(PanelHeight(int(m_buttons.size()))));
    LayoutChildControls();
    UpdateLayered(TRUE, 100);
    return TRUE;
}

CButtonCheck *CPopButtonPanel::Button(int id) const
{
    for (CButtonCheck *button : m_buttons) {
        if (GetDlgCtrlID(button) == id)
            return button;
    }
    return nullptr;
}

void CPopButtonPanel::ShowAt(const QPoint &globalTopLeft)
{
    if (!IsCreated())
        Create();
    // Fitting follows creation, because OnInitDialog sets the width back to kWidth.
    FitCaptions();
    move(globalTopLeft);
    ShowWindow(SW_SHOW);
    raise();
    Redraw();
}

void CPopButtonPanel::FitCaptions()
{
    // "Automatic, 22 windows" was cut at both ends in the panel's own width.
    const QFontMetrics metrics(ToolkitTheme::DefaultFont());
    int wanted = width();
    // The button itself is 8 narrower than the panel, so 24 leaves 8 on each side of the caption.
    for (const CButtonCheck *button : m_buttons)
        wanted = std::max(wanted, metrics.horizontalAdvance(button->text()) + Scaled(24));
    if (wanted != width()) {
        resize(wanted, height());
        LayoutChildControls();
    }
}

void CPopButtonPanel::Press(int id)
{
    // Callers can come here without a click, so an unknown id or a disabled button is dropped
    // here.
    CButtonCheck *button = Button(id);
    if (button && button->isEnabled())
        OnPress(id);
}

void CPopButtonPanel::OnPress(int id)
{
    ShowWindow(SW_HIDE);
    Tell(id);
}

void CPopButtonPanel::Tell(int id)
{
    if (m_sink)
        m_sink(id);
}

void CPopButtonPanel::OnHover(int, bool) {}

void CPopButtonPanel::Redraw()
{
    for (CButtonCheck *button : m_buttons)
        button->SetDirty(true);
    if (IsCreated())
        UpdateLayered(TRUE, 100);
}

LRESULT CPopButtonPanel::OnButtonNotify(WPARAM wParam, LPARAM)
{
    if (CButtonCheck *button = Button(int(wParam))) {
        OnHover(int(wParam), button->GetSubState() != 0);
        Redraw();
    }
    return 1;
}

void CPopButtonPanel::LayoutChildControls()
{
    int row = 0;
    for (CButtonCheck *button : m_buttons) {
        // Unscaled, the second button starts at 8 + 38 = 46, which leaves 10 between rows.
        button->setGeometry(Scaled(4), Scaled(kTop) + Scaled(kRowStep) * row++,
                            width() - Scaled(8), Scaled(kRowHeight));
        button->SetDirty(true);
    }
}

void CPopButtonPanel::DrawChildControls(BOOL redrawAll)
{
    if (Layer().isNull())
        return;
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(ToolkitTheme::DefaultFont());
    for (CButtonCheck *button : m_buttons) {
        if (!redrawAll && !button->IsDirty())
            continue;
        const QRect rect = button->geometry();
        // Source mode replaces the old pixels with opaque white; blending antialiased text over
        // the previous caption would thicken its edges.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect.adjusted(-2, -2, 2, 2), Qt::white);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Disabled is tested first, so a greyed button stays grey under the pointer; a checked one
        // keeps the hover colour.
        painter.setPen(!button->isEnabled()      ? m_clrDisabled
                       : button->GetSubState() || button->GetCheck() ? m_clrHover
                                                 : m_clrNormal);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, button->text());
        button->SetDirty(false);
    }
}
