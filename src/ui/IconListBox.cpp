/*
 * Shows a list of names whose rows are painted by the delegate it installs, and turns mouse input
 * into WM_REFRESH_LIST notices for the parent. Icons, flags, font and row height are kept here,
 * and the delegate reads them back when it measures or paints. A press first sends its own notice,
 * then lets the base class select, then reports the row.
 */
#include "ui/IconListBox.h"

#include "foundation/DisplayScale.h"
#include "ui/ControlNotify.h"
#include "ui/IconListDelegate.h"
#include "ui/ToolkitMessages.h"

#include <QMouseEvent>

namespace {
constexpr int kFlagRole = Qt::UserRole + 1;
}

CIconListBox::CIconListBox(QWidget *parent, int id)
    : QListWidget(parent), m_nItemHeight(Scaled(30))
{
    SetDlgCtrlID(this, id);
    m_font = QFont(QStringLiteral("微软雅黑"));
    m_font.setPixelSize(std::max(1, Scaled(12)));
    setItemDelegate(new CIconListDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view measures one row for all of them, which fits because the delegate gives the same
    // size for each.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CIconListBox::SetIcons(const QImage *left, const QImage *second, const QImage *third)
{
    m_pLeft = left;
    m_pSecond = second;
    m_pThird = third;
    viewport()->update();
}

void CIconListBox::SetItemHeight(int height)
{
    m_nItemHeight = std::max(1, height);
    // The view learns the height only through the delegate's sizeHint(), so the rows must be laid
    // out again.
    doItemsLayout();
}

int CIconListBox::AddString(const QString &text)
{
    addItem(text);
    return count() - 1;
}

void CIconListBox::SetItemFlag(int row, bool flag)
{
    if (QListWidgetItem *it = item(row))
        it->setData(kFlagRole, flag);
}

bool CIconListBox::HasItemFlag(int row) const
{
    const QListWidgetItem *it = item(row);
    return it && it->data(kFlagRole).toBool();
}

void CIconListBox::Notify(std::int32_t code, std::uint32_t value)
{
    // The record lives until the parent has handled the notice.
    IconListNotice notice{code, value};
    NotifyParent(this, WM_REFRESH_LIST, reinterpret_cast<WPARAM>(this),
                 reinterpret_cast<LPARAM>(&notice));
}

void CIconListBox::mousePressEvent(QMouseEvent *event)
{
    Notify(kNoticePress, 0);
    // The real row under the pointer, wherever the list is scrolled to.
    const int row = indexAt(event->position().toPoint()).row();
    // A press on the header ends here, so the mouse cannot select it. Blank space gives row -1 and
    // goes on to the base class.
    if (row == 0 && m_bHeaderRow)
        return;
    if (row >= 0)
        viewport()->update(visualItemRect(item(row)));
    QListWidget::mousePressEvent(event);
    // Sent after the base class, so the parent finds the clicked row already current.
    if (row > 0)
        Notify(kNoticeRowClick, std::uint32_t(row));
}

void CIconListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    const int selection = currentRow();
    // Row 0, and -1 when nothing is current, go to the base class without a notice.
    if (selection > 0) {
        Notify(kNoticeDoubleClick, std::uint32_t(selection));
        return;
    }
    QListWidget::mouseDoubleClickEvent(event);
}
