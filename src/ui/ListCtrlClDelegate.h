#pragma once

#include <QStyledItemDelegate>

class CListCtrlCl;

// Draws the cells of the report list and gives its rows their height.
class CListCtrlClDelegate : public QStyledItemDelegate
{
public:
    explicit CListCtrlClDelegate(CListCtrlCl *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CListCtrlCl *m_pList;
};
