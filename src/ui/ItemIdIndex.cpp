/*
 * Maps each id to the items that carry it, and asks an item for its row only at look-up, so rows
 * shifted by an insertion or removal need no update. Model signals keep the map current while it
 * is valid. Changes that cannot be followed only set m_stale, and the next look-up rebuilds the
 * map from the model.
 */
#include "ui/ItemIdIndex.h"

#include <QStandardItemModel>

#include <algorithm>

CItemIdIndex::CItemIdIndex(QStandardItemModel *model, int role, QObject *parent)
    : QObject(parent), m_model(model), m_role(role)
{
    if (!model)
        return;
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &under, int first, int last) {
                if (!under.isValid())
                    Add(first, last);
            });
    // Taken before the removal, because the items must still be in the model for their ids to be
    // read.
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &under, int first, int last) {
                if (!under.isValid())
                    Forget(first, last);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &, const QList<int> &roles) {
                if (topLeft.parent().isValid() || topLeft.column() != 0)
                    return;
                // An empty role list means that any role may have changed, so the id counts as
                // changed too.
                if (roles.isEmpty() || roles.contains(m_role))
                    m_stale = true;
            });
    connect(model, &QAbstractItemModel::modelReset, this, [this] { m_stale = true; });
    // Sorting may replace or regroup items; moved rows keep theirs and need nothing.
    connect(model, &QAbstractItemModel::layoutChanged, this, [this] { m_stale = true; });
}

bool CItemIdIndex::IdOf(const QStandardItem *item, int *id) const
{
    if (!item)
        return false;
    const QVariant value = item->data(m_role);
    if (!value.isValid())
        return false;
    bool ok = false;
    *id = value.toInt(&ok);
    return ok;
}

void CItemIdIndex::Add(int first, int last)
{
    // A stale map is rebuilt whole later, so updating it now would be wasted work.
    if (m_stale || !m_model)
        return;
    for (int row = first; row <= last; ++row) {
        QStandardItem *item = m_model->item(row, 0);
        int id = 0;
        if (IdOf(item, &id))
            m_items[id].push_back(item);
    }
}

void CItemIdIndex::Forget(int first, int last)
{
    // While stale, the map is not cleaned up and may keep pointers to items that are gone. They
    // must not be followed before Rebuild() has cleared them.
    if (m_stale || !m_model)
        return;
    for (int row = first; row <= last; ++row) {
        QStandardItem *item = m_model->item(row, 0);
        int id = 0;
        if (!IdOf(item, &id))
            continue;
        auto found = m_items.find(id);
        // The id is not where the map should have it, so map and model disagree. The half-done
        // update does not matter, since the rebuild starts from nothing.
        if (found == m_items.end()) {
            m_stale = true;
            return;
        }
        std::vector<QStandardItem *> &items = found->second;
        const auto at = std::find(items.begin(), items.end(), item);
        if (at == items.end()) {
            m_stale = true;
            return;
        }
        items.erase(at);
        if (items.empty())
            m_items.erase(found);
    }
}

void CItemIdIndex::Rebuild() const
{
    m_items.clear();
    m_stale = false;
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        QStandardItem *item = m_model->item(row, 0);
        int id = 0;
        if (IdOf(item, &id))
            m_items[id].push_back(item);
    }
}

std::vector<int> CItemIdIndex::Rows(int id) const
{
    if (m_stale)
        Rebuild();
    std::vector<int> rows;
    const auto found = m_items.find(id);
    if (found == m_items.end())
        return rows;
    for (const QStandardItem *item : found->second)
        rows.push_back(item->row());
    // Items are stored in the order they were added, which differs from row order after an
    // insertion higher up or a move.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CItemIdIndex::FirstRow(int id) const
{
    if (m_stale)
        Rebuild();
    const auto found = m_items.find(id);
    if (found == m_items.end())
        return -1;
    int first = -1;
    for (const QStandardItem *item : found->second) {
        const int row = item->row();
        // row() is -1 for an item that is in no model; such an item must not win as the lowest
        // row.
        if (row >= 0 && (first < 0 || row < first))
            first = row;
    }
    return first;
}
