#pragma once

#include <QStyledItemDelegate>

class CNoteListBox;

// Draws the rows of the note list and gives them their heights.
class CNoteListDelegate : public QStyledItemDelegate
{
public:
    explicit CNoteListDelegate(CNoteListBox *list);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    CNoteListBox *m_pList;
};
