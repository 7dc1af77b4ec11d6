/*
 * Paints each cell whole, without the style's own item drawing. Font, text colour, column
 * alignment and row height are read from the list on every call, so the delegate keeps no copy
 * that could go stale.
 */
#include "ui/ListCtrlClDelegate.h"

#include "platform/Colorref.h"
#include "ui/HeaderCtrlCl.h"
#include "ui/ListCtrlCl.h"

#include <QPainter>

CListCtrlClDelegate::CListCtrlClDelegate(CListCtrlCl *list)
    : QStyledItemDelegate(list), m_pList(list)
{
}

QSize CListCtrlClDelegate::sizeHint(const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The width stays the base class's; a row height below 1 leaves its height too.
    if (m_pList->GetRowHeight() >= 1)
        size.setHeight(m_pList->GetRowHeight());
    return size;
}

void CListCtrlClDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    painter->save();
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette &palette = m_pList->palette();
    painter->fillRect(option.rect, selected ? palette.color(QPalette::Highlight)
                                            : palette.color(QPalette::Base));
    painter->setPen(selected ? palette.color(QPalette::HighlightedText)
                             : ColorFromRef(m_pList->GetTextColor()));
    painter->setFont(m_pList->CellFont());
    const QString &format = m_pList->GetHeader()->m_format;
    // Columns past the end of the format string get code '1': with two characters in it, column 2
    // is the first to do so.
    const QChar code = index.column() < format.size() ? format.at(index.column()) : QChar('1');
    painter->drawText(option.rect.adjusted(2, 0, -2, 0),
                      int(CListCtrlCl::CellAlignment(code) | Qt::AlignVCenter) | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
