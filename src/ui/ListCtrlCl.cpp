/*
 * Builds a flat report list on QTreeWidget: top-level items are the rows, and a custom header
 * holds the column titles, alignment codes, colours and header font. Columns are added first to
 * the header's own lists and then to the tree, so both must grow together. Setters that write
 * header fields directly also ask for its repaint, since the header cannot notice such a write.
 */
#include "ui/ListCtrlCl.h"

#include "foundation/DisplayScale.h"
#include "ui/ControlNotify.h"
#include "ui/HeaderCtrlCl.h"
#include "ui/ListCtrlClDelegate.h"

#include <algorithm>

CListCtrlCl::CListCtrlCl(QWidget *parent, int id)
    : QTreeWidget(parent), m_pHeader(new CHeaderCtrlCl(this))
{
    SetDlgCtrlID(this, id);
    setHeader(m_pHeader);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The tree starts with one column of its own; without this the first InsertColumnEx() would
    // return 1 instead of 0.
    setColumnCount(0);
    setItemDelegate(new CListCtrlClDelegate(this));
}

// The codes are read back by CellAlignment(): '0' is left, '1' centre, '2' right. Any other format
// is treated as centre.
QChar CListCtrlCl::AlignCode(int format)
{
    switch (format) {
    case LVCFMT_LEFT:
        return QLatin1Char('0');
    case LVCFMT_CENTER:
        return QLatin1Char('1');
    case LVCFMT_RIGHT:
        return QLatin1Char('2');
    default:
        return QLatin1Char('1');
    }
}

Qt::Alignment CListCtrlCl::CellAlignment(QChar code)
{
    if (code == QLatin1Char('0'))
        return Qt::AlignLeft;
    if (code == QLatin1Char('2'))
        return Qt::AlignRight;
    return Qt::AlignHCenter;
}

QFont CListCtrlCl::CellFont() const
{
    QFont font(QStringLiteral("宋体"));
    // The scaled height is truncated and kept at 1 or more, as Qt rejects a pixel size of 0 or
    // less.
    font.setPixelSize(std::max(1, static_cast<int>(m_nFontHeight * g_fExchangePW)));
    return font;
}

int CListCtrlCl::InsertColumnEx(int index, const QString &title, int format, int width, int)
{
    m_pHeader->m_titles.append(title);
    m_pHeader->m_format.append(AlignCode(format));
    // Columns go in the order they are inserted (the header's titles and codes follow that
    // order); callers insert them left to right.
    const int column = columnCount();
    // This raises the column count to the number of titles, so the new column's index has to be
    // read before it.
    setHeaderLabels(m_pHeader->m_titles);
    // A negative width leaves the column at the header's default.
    if (width >= 0)
        setColumnWidth(column, width);
    return column;
}

void CListCtrlCl::SetColors(int r, int g, int b, int step)
{
    m_pHeader->m_R = r;
    m_pHeader->m_G = g;
    m_pHeader->m_B = b;
    m_pHeader->m_nGradient = step;
    m_pHeader->viewport()->update();
}

void CListCtrlCl::SetRowHeight(int height)
{
    m_nRowHeight = height;
    // The rows are measured again.
    scheduleDelayedItemsLayout();
    doItemsLayout();
}

void CListCtrlCl::SetHeaderFontHW(int height, int width)
{
    m_pHeader->m_nFontHeight = height;
    m_pHeader->m_nFontWidth = width;
    m_pHeader->viewport()->update();
}

int CListCtrlCl::InsertItem(int row, const QString &text)
{
    // Returns the row really used: in a list of 3 rows, 10 becomes 3 and -1 becomes 0.
    row = std::clamp(row, 0, topLevelItemCount());
    auto *item = new QTreeWidgetItem; // owned by the list
    item->setText(0, text);
    insertTopLevelItem(row, item);
    return row;
}

void CListCtrlCl::SetItemText(int row, int column, const QString &text)
{
    // A row that does not exist has no item, and the call does nothing.
    if (QTreeWidgetItem *item = topLevelItem(row))
        item->setText(column, text);
}

QString CListCtrlCl::GetItemText(int row, int column) const
{
    const QTreeWidgetItem *item = topLevelItem(row);
    // A missing row reads as an empty text, so the caller cannot tell it from an empty cell.
    return item ? item->text(column) : QString();
}
