/*
 * Draws a column of button captions onto the pop-up's own layer and turns button messages into
 * redraws and row clicks. Each button carries a dirty flag: layout and notifications set it, and
 * drawing clears it, so a partial redraw touches changed rows only. Control ids tie everything
 * together, since messages, colours and lookups all find a row by its id.
 */
#include "ui/PopButtonRows.h"

#include "foundation/DisplayScale.h"
#include "ui/ButtonCheck.h"
#include "ui/ControlNotify.h"
#include "ui/ToolkitMessages.h"
#include "ui/ToolkitTheme.h"

#include <QPainter>

CPopButtonRows::CPopButtonRows(UINT templateId, QWidget *parent) : CQVDialogEx(templateId, parent)
{
    OnMessage(WM_POPBUTTON_NOTIFY, &CPopButtonRows::OnButtonNotify);
    OnMessage(WM_POPBUTTON_CLICK, &CPopButtonRows::OnButtonClick);
}

// Defined here because the header only declares CButtonCheck, and deleting it through unique_ptr
// needs the full type.
CPopButtonRows::~CPopButtonRows() = default;

BOOL CPopButtonRows::OnInitDialog()
{
    SetStyleFlag(1);
    CQVDialogEx::OnInitDialog();
    UpdateLayered(TRUE, 255);
    return TRUE;
}

void CPopButtonRows::AddRow(int ctrlId, int top, const QString &text)
{
    RowEntry entry;
    // The button has both a Qt parent and a unique_ptr. m_rows is destroyed before the QWidget
    // base, so the button leaves its parent's child list first and is deleted once.
    entry.button = std::make_unique<CButtonCheck>(this, ctrlId);
    entry.button->setText(text);
    entry.button->SetSubFlag(1);
    entry.button->SetClickNotify(1);
    entry.button->SetState(DWORD(ctrlId));
    entry.button->show();
    entry.top = top;
    m_rows.push_back(std::move(entry));
    LayoutChildControls();
}

// Returns the first row with this id, so ids must be unique; null when there is none.
CButtonCheck *CPopButtonRows::Row(int ctrlId) const
{
    for (const RowEntry &row : m_rows) {
        if (GetDlgCtrlID(row.button.get()) == ctrlId)
            return row.button.get();
    }
    return nullptr;
}

void CPopButtonRows::SetRowText(int ctrlId, const QString &text)
{
    if (CButtonCheck *button = Row(ctrlId))
        button->SetWindowText(text);
}

void CPopButtonRows::EnableRow(int ctrlId, bool enable)
{
    if (CButtonCheck *button = Row(ctrlId))
        button->EnableWindow(enable);
}

void CPopButtonRows::SetColors(const QColor &normal, const QColor &highlight,
                               const QColor &disabled)
{
    m_clrNormal = normal;
    m_clrHighlight = highlight;
    m_clrDisabled = disabled;
}

QColor CPopButtonRows::RowColor(int ctrlId) const
{
    const CButtonCheck *button = Row(ctrlId);
    // An unknown id also gets the disabled colour.
    if (!button || !button->isEnabled())
        return m_clrDisabled;
    // A checked row (an exclusive choice) is drawn as the row under the pointer.
    return button->GetSubState() || button->GetCheck() ? m_clrHighlight : m_clrNormal;
}

void CPopButtonRows::LayoutChildControls()
{
    for (const RowEntry &row : m_rows) {
        const int left = Scaled(14);
        // Margins are 14 on the left and 13 on the right: at scale 1 a width of 100 leaves 73. The
        // minimum of 1 covers a pop-up narrower than its margins.
        row.button->setGeometry(left, Scaled(row.top), std::max(1, width() - Scaled(13) - left),
                                Scaled(20));
        row.button->SetDirty(true);
    }
}

void CPopButtonRows::DrawChildControls(BOOL redrawAll)
{
    if (Layer().isNull())
        return;
    QPainter painter(&Layer());
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(ToolkitTheme::DefaultFont());
    for (const RowEntry &row : m_rows) {
        CButtonCheck *button = row.button.get();
        if (!redrawAll && !button->IsDirty())
            continue;
        const QRect rect = button->geometry();
        if (!redrawAll && !GetSample().isNull()) {
            // Source mode replaces the pixels, alpha included. Blending a translucent background
            // over the old caption would let it show through.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(QRectF(rect.adjusted(-2, -2, 2, 2)), GetSample(), QRectF(1, 2, 1, 2));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        painter.setPen(RowColor(GetDlgCtrlID(button)));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(button->text(), Qt::ElideRight,
                                                          rect.width()));
        button->SetDirty(false);
    }
}

LRESULT CPopButtonRows::OnButtonNotify(WPARAM, LPARAM lParam)
{
    // Only the named row is marked, but the update runs even for an unknown id.
    if (CButtonCheck *button = Row(int(lParam)))
        button->SetDirty(true);
    UpdateLayered(FALSE, 255);
    return 1;
}

LRESULT CPopButtonRows::OnButtonClick(WPARAM wParam, LPARAM)
{
    OnRowClicked(int(wParam));
    return 1;
}
