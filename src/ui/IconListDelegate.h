/*
 * Declares the delegate that draws and measures the rows of a CIconListBox, asking that list for
 * its settings through a pointer it keeps.
 */
#pragma once

#include <QStyledItemDelegate>

class CIconListBox;

// Draws the rows of the icon list.
class CIconListDelegate : public QStyledItemDelegate
{
public:
    explicit CIconListDelegate(CIconListBox *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CIconListBox *m_pList;
};
