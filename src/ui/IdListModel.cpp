/*
 * Holds the entries in row order and beside them m_rows, a sorted list of (id, row) pairs that
 * answers look-ups by id with a binary search. Each change to the entries must change m_rows as
 * well, before the view is told that the change is complete. Inserting or removing rows also
 * renumbers the pairs of the rows below. Entries without an id have no pair.
 */
#include "ui/IdListModel.h"

#include <algorithm>
#include <climits>

CIdListModel::CIdListModel(QObject *parent) : QAbstractListModel(parent) {}

// Reads the id from the entry, so the entry must already hold its new id.
void CIdListModel::Index(int row)
{
    const Entry &entry = m_entries[row];
    if (!entry.hasId)
        return;
    const IdRow key(entry.id, row);
    m_rows.insert(std::upper_bound(m_rows.begin(), m_rows.end(), key), key);
}

// Finds the pair by the id the entry still holds, so it must run before that id is overwritten.
void CIdListModel::Unindex(int row)
{
    const Entry &entry = m_entries[row];
    if (!entry.hasId)
        return;
    const IdRow key(entry.id, row);
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), key);
    if (at != m_rows.end() && *at == key)
        m_rows.erase(at);
}

// Adding the same amount to all rows from a point on keeps their order within an id, so the pairs
// stay sorted without a new sort.
void CIdListModel::Shift(int from, int by)
{
    // Rows of one id keep their order: those at or after `from` all move alike.
    for (IdRow &idRow : m_rows) {
        if (idRow.second >= from)
            idRow.second += by;
    }
}

// Compacts the pairs in place. Removing rows 1 to 2 from (5,0), (5,3), (7,1) keeps (5,0), turns
// (5,3) into (5,1) and drops (7,1).
void CIdListModel::Unindex(int first, int last)
{
    const int count = last - first + 1;
    auto kept = m_rows.begin();
    for (IdRow idRow : m_rows) {
        if (idRow.second >= first && idRow.second <= last)
            continue;
        if (idRow.second > last)
            idRow.second -= count;
        *kept++ = idRow;
    }
    m_rows.erase(kept, m_rows.end());
}

void CIdListModel::Append(const std::vector<Entry> &entries)
{
    if (entries.empty())
        return;
    const int first = int(m_entries.size());
    beginInsertRows(QModelIndex(), first, first + int(entries.size()) - 1);
    m_entries.append(QList<Entry>(entries.begin(), entries.end()));
    const auto indexed = m_rows.size();
    for (int row = first; row < int(m_entries.size()); ++row) {
        if (m_entries[row].hasId)
            m_rows.emplace_back(m_entries[row].id, row);
    }
    const auto added = m_rows.begin() + std::ptrdiff_t(indexed);
    // Only the new pairs are sorted, then merged with the old ones. With (4,0), (9,1) present,
    // appending ids 7 and 4 adds (7,2), (4,3), and the result is (4,0), (4,3), (7,2), (9,1).
    std::sort(added, m_rows.end());
    std::inplace_merge(m_rows.begin(), added, m_rows.end());
    endInsertRows();
}

int CIdListModel::FirstRow(int id) const
{
    // INT_MIN sorts before any real row, so the search lands on the id's first pair, which has its
    // lowest row.
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), IdRow(id, INT_MIN));
    return at != m_rows.end() && at->first == id ? at->second : -1;
}

std::vector<int> CIdListModel::Rows(int id) const
{
    std::vector<int> rows;
    ForEachRow(id, [&rows](int row) { rows.push_back(row); });
    return rows;
}

int CIdListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is one of the entries, and entries have no children.
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant CIdListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry.label;
    case Qt::UserRole:
        return entry.hasId ? QVariant(entry.id) : QVariant();
    default:
        return {};
    }
}

bool CIdListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const int row = index.row();
    Entry &entry = m_entries[row];
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QString label = value.toString();
        if (label == entry.label)
            return true;
        entry.label = label;
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    if (role != Qt::UserRole)
        return false;
    bool ok = false;
    // An invalid value leaves ok false and id 0, which clears the id; a valid value that is no
    // integer is refused below.
    const int id = value.isValid() ? value.toInt(&ok) : 0;
    if (value.isValid() && !ok)
        return false;
    if (ok == entry.hasId && id == entry.id)
        return true;
    // The old pair goes while the entry still has the old id; the new one is added once the entry
    // is updated.
    Unindex(row);
    entry.id = id;
    entry.hasId = ok;
    Index(row);
    emit dataChanged(index, index, {Qt::UserRole});
    return true;
}

bool CIdListModel::insertRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row > int(m_entries.size()))
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // The new rows are empty and have no id, so moving the later pairs is all the index needs.
    Shift(row, count);
    m_entries.insert(row, count, Entry());
    endInsertRows();
    return true;
}

bool CIdListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > int(m_entries.size()))
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    Unindex(row, row + count - 1);
    m_entries.remove(row, count);
    endRemoveRows();
    return true;
}
