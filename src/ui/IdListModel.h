#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

// A flat list of labels, each with an optional integer id, for a combo box: the label is the
// entry's text (display and edit role), the id its data (Qt::UserRole), as QComboBox::addItem
// stores them. It keeps the rows of every id, so finding an entry by id reads no other entry,
// and a crowd goes in with one insertion. QComboBox's own insertItem, setItemData, removeItem
// and clear work on it too. Used on its thread only.
class CIdListModel : public QAbstractListModel
{
public:
    struct Entry
    {
        QString label;
        int id = 0;
        bool hasId = false;
    };

    explicit CIdListModel(QObject *parent = nullptr);

    // Appends the entries, each with its id, in one insertion.
    void Append(const std::vector<Entry> &entries);
    // Removes every row whose id `gone(id)` accepts: each run of neighbouring rows in one
    // removal, the last run first, so that a crowd that came together leaves in one. Returns
    // the rows removed.
    template<typename Gone>
    int RemoveIf(Gone &&gone)
    {
        int removed = 0;
        for (int row = int(m_entries.size()) - 1; row >= 0;) {
            if (!m_entries[row].hasId || !gone(m_entries[row].id)) {
                --row;
                continue;
            }
            const int last = row;
            while (row > 0 && m_entries[row - 1].hasId && gone(m_entries[row - 1].id))
                --row;
            removeRows(row, last - row + 1);
            removed += last - row + 1;
            --row;
        }
        return removed;
    }
    // The first row whose id is the given one, or -1.
    int FirstRow(int id) const;
    // Every row with the id, top to bottom.
    std::vector<int> Rows(int id) const;
    // Calls visit(row) for every row with the id, top to bottom, copying nothing.
    template<typename Visit>
    void ForEachRow(int id, Visit &&visit) const
    {
        for (auto at = std::lower_bound(m_rows.begin(), m_rows.end(), IdRow(id, INT_MIN));
             at != m_rows.end() && at->first == id; ++at)
            visit(at->second);
    }
    // The row's label (the box's item text), read in place; the row must exist.
    const QString &Label(int row) const { return m_entries.at(row).label; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Takes a label (display or edit role) or an id (Qt::UserRole: an integer, or an invalid
    // value for none).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    using IdRow = std::pair<int, int>;

    void Index(int row);
    void Unindex(int row);
    // Moves the indexed rows from `from` on by `by`.
    void Shift(int from, int by);
    // Forgets the rows from `first` to `last` and moves those after them up, in one pass.
    void Unindex(int first, int last);

    // A QList moves its entries' bytes when a row goes (an entry is relocatable).
    QList<Entry> m_entries;
    // The id and row of every entry with an id, sorted: one pass moves the rows after a
    // removal, and a look-up is a binary search.
    std::vector<IdRow> m_rows;
};

Q_DECLARE_TYPEINFO(CIdListModel::Entry, Q_RELOCATABLE_TYPE);
