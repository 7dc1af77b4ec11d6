#pragma once

#include <QObject>
#include <QPointer>

#include <unordered_map>
#include <vector>

class QStandardItem;
class QStandardItemModel;

// The rows of a flat item model by an integer id kept in one role of column 0 (a combo box's
// entries and their data), without scanning the model on every look-up. It follows the model's
// insertions, removals, resets and changes of that role; rows that move keep their items, so a
// reordered model needs no work. Used on the model's thread only.
class CItemIdIndex : public QObject
{
public:
    CItemIdIndex(QStandardItemModel *model, int role, QObject *parent = nullptr);

    // The first row whose id is the given one, or -1.
    int FirstRow(int id) const;
    // Every row with the id, top to bottom.
    std::vector<int> Rows(int id) const;

private:
    void Add(int first, int last);
    void Forget(int first, int last);
    void Rebuild() const;
    bool IdOf(const QStandardItem *item, int *id) const;

    QPointer<QStandardItemModel> m_model;
    int m_role;
    // A change the index cannot follow item by item (a reset, a new id for a row) only marks
    // it stale; the next look-up reads the model once.
    mutable bool m_stale = true;
    mutable std::unordered_map<int, std::vector<QStandardItem *>> m_items;
};
