/*
 * Builds the controls the login dialogs have in common, with one look, and provides the conference
 * list widget. The Add functions create a widget under the given parent, which owns it in the Qt
 * way, so callers keep the returned pointer but don't delete it. CConfListPanel stores each
 * conference id in its list item, and both the selection and the double click read it back from
 * there.
 */
#include "login/FrontDialogKit.h"

#include "foundation/DisplayScale.h"
#include "ui/EditXP.h"
#include "platform/Colorref.h"
#include "ui/QvPngButton.h"
#include "ui/ToolkitTheme.h"
#include "ui/TransparentStatic.h"

#include <QAbstractButton>

namespace FrontDialogKit {

CTransparentStatic *AddCaption(QWidget *dialog, const QString &text)
{
    auto *title = new CTransparentStatic(dialog);
    title->SetTextColor(RGB(255, 255, 255));
    title->SetAlignLeft();
    title->m_nVAlign = 1;
    title->SetWindowText(text);
    // The dialog needs its final width by now. At 420 unscaled units the caption runs from 12 to
    // 372 and leaves 48 at the right for the close box.
    title->setGeometry(Scaled(12), 0, dialog->width() - Scaled(60), ToolkitTheme::TitleHeight());
    return title;
}

CQvPngButton *AddCloseBox(QWidget *dialog, std::function<void()> onClick)
{
    auto *close = new CQvPngButton(dialog, 1029);
    close->SetImages(nullptr);
    close->m_nFallbackGlyph = CQvPngButton::GlyphClose;
    const int size = ToolkitTheme::TitleHeight();
    close->setGeometry(dialog->width() - size, 0, size, size);
    QObject::connect(close, &QAbstractButton::clicked, dialog, std::move(onClick));
    return close;
}

// rect is taken as given, so the caller scales it beforehand. onClick must not be empty, as
// calling an empty std::function throws.
CQvPngButton *AddButton(QWidget *parent, int id, const QString &text, bool primary,
                        const QRect &rect, std::function<void()> onClick)
{
    auto *button = new CQvPngButton(parent, id);
    button->SetWindowText(text);
    button->SetShowText(true);
    if (primary) {
        button->SetTextColors(0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xDDDDDD);
        button->m_clrBackground = ToolkitTheme::AccentColor();
    } else {
        button->SetTextColors(0x333333, 0xED8533, 0xED8533, 0xAAAAAA);
        button->m_clrBackground = 0xF4F4F4;
        button->m_clrBorder = QColor(0xBB, 0xBB, 0xBB);
    }
    button->setGeometry(rect);
    QObject::connect(button, &QAbstractButton::clicked, parent, std::move(onClick));
    return button;
}

CTransparentStatic *AddText(QWidget *parent, const QString &text, const QRect &rect)
{
    auto *label = new CTransparentStatic(parent);
    label->SetAlignLeft();
    label->m_nVAlign = 1;
    label->SetTextColor(ToolkitTheme::DarkTextColor());
    label->SetWindowText(text);
    label->setGeometry(rect);
    return label;
}

// Unlike AddButton and AddText, this takes y unscaled and scales it here; a scaled value would be
// scaled twice. The label spans 30 to 120 and the edit follows from 120 to 350.
CEditXP *AddLabelledEdit(QWidget *parent, const QString &label, int y, int id)
{
    AddText(parent, label, QRect(Scaled(30), Scaled(y), Scaled(90), Scaled(30)));
    auto *edit = new CEditXP(parent, id);
    edit->setGeometry(Scaled(120), Scaled(y), Scaled(230), Scaled(30));
    return edit;
}

} // namespace FrontDialogKit

CConfListPanel::CConfListPanel(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setStyleSheet(QStringLiteral("QListWidget { border: 1px solid #dddddd; }"
                                 "QListWidget::item { padding: 8px; }"));
}

void CConfListPanel::AddConference(uint32_t confId, const QString &name, bool joinable, int online)
{
    QString text = QStringLiteral("%1    (%2)").arg(name).arg(confId);
    // Id 42 named Weekly with 3 online reads "Weekly    (42)    3 online"; with nobody online the
    // last part is left out. A closed conference is only greyed and can still be selected, so the
    // joining code has to refuse it.
    if (!joinable)
        text += QStringLiteral("    not open");
    else if (online > 0)
        text += QStringLiteral("    %1 online").arg(online);
    auto *item = new QListWidgetItem(text, this);
    item->setData(Qt::UserRole, confId);
    if (!joinable)
        item->setForeground(QColor(0xAA, 0xAA, 0xAA));
}

uint32_t CConfListPanel::SelectedConfId() const
{
    const QListWidgetItem *item = currentItem();
    // 0 stands for no current row, so it can't serve as a real conference id.
    return item ? item->data(Qt::UserRole).toUInt() : 0;
}

void CConfListPanel::SetOnActivate(std::function<void(uint32_t)> onActivate)
{
    // Each call adds a connection and leaves earlier ones in place, so a second call would make a
    // double click run both callbacks.
    connect(this, &QListWidget::itemDoubleClicked, this,
            [onActivate](QListWidgetItem *item) { onActivate(item->data(Qt::UserRole).toUInt()); });
}
