/*
 * Keeps a linked list in order beside a hash index from each id to iterators of its entries; the
 * two must change together. The public methods take the lock and then call the private helpers,
 * which do not lock. Look-ups by id go through the index, while reads by position walk the list.
 */
#include "foundation/OrderedIdList.h"

#include "foundation/XAutoMutex.h"

#include <iterator>

// m_entries is mutable, so this const method can hand out an iterator that SetFlag writes through.
COrderedIdList::Entries::iterator COrderedIdList::First(std::uint16_t id) const
{
    const auto found = m_index.find(id);
    return found == m_index.end() ? m_entries.end() : found->second.first;
}

void COrderedIdList::DropFirst(std::uint16_t id)
{
    const auto found = m_index.find(id);
    if (found == m_index.end())
        return;
    if (!PromoteNext(found->second))
        m_index.erase(found);
}

// Leaves entries unchanged when it returns false, and the caller decides what that means:
// DropFirst erases the id, Touch keeps the lone entry as first.
bool COrderedIdList::PromoteNext(IdEntries &entries)
{
    if (entries.later.empty())
        return false;
    entries.first = entries.later.front();
    entries.later.erase(entries.later.begin());
    return true;
}

void COrderedIdList::IndexLast(std::uint16_t id, Entries::iterator it)
{
    // try_emplace leaves an existing record alone, so added tells a new id from a duplicate.
    const auto [found, added] = m_index.try_emplace(id);
    if (added)
        found->second.first = it;
    else
        found->second.later.push_back(it);
}

void COrderedIdList::Clear()
{
    XAutoMutex lock(&m_lock);
    m_entries.clear();
    m_index.clear();
}

int COrderedIdList::Add(std::uint16_t id)
{
    XAutoMutex lock(&m_lock);
    m_entries.push_back(Entry{id, 0});
    IndexLast(id, std::prev(m_entries.end()));
    return 1;
}

// A moved entry keeps its flag; an absent id enters with flag 0.
void COrderedIdList::Touch(std::uint16_t id)
{
    XAutoMutex lock(&m_lock);
    const auto it = First(id);
    if (it == m_entries.end()) {
        m_entries.push_back(Entry{id, 0});
        IndexLast(id, std::prev(m_entries.end()));
        return;
    }
    // The moved entry becomes the last of the id's entries; iterators stay valid.
    m_entries.splice(m_entries.end(), m_entries, it);
    // The only entry of its id stays the first.
    IdEntries &entries = m_index.find(id)->second;
    // With entries A, B, C of one id, moving A to the tail makes B the first and later becomes C,
    // A, which matches the list again.
    if (PromoteNext(entries))
        entries.later.push_back(it);
}

int COrderedIdList::Remove(std::uint16_t id)
{
    XAutoMutex lock(&m_lock);
    const auto it = First(id);
    if (it == m_entries.end())
        return 0;
    // The index lets go of the node before it is erased, so no stored iterator is left pointing at
    // it.
    DropFirst(id);
    m_entries.erase(it);
    return 1;
}

void COrderedIdList::SetFlag(std::uint16_t id, std::uint8_t flag)
{
    XAutoMutex lock(&m_lock);
    const auto it = First(id);
    if (it != m_entries.end())
        it->flag = flag;
}

int COrderedIdList::TakeUnflagged(std::vector<std::uint16_t> &ids, int start, int max) const
{
    XAutoMutex lock(&m_lock);
    int taken = 0;
    int position = 0;
    for (const Entry &entry : m_entries) {
        if (taken >= max)
            break;
        // position advances for flagged entries too. With flags 0, 1, 0, 0, start 1 and max 1, the
        // third id is appended and the loop ends.
        if (position++ >= start && entry.flag == 0) {
            ids.push_back(entry.id);
            ++taken;
        }
    }
    return taken;
}

std::optional<COrderedIdList::Entry> COrderedIdList::Find(std::uint16_t id) const
{
    XAutoMutex lock(&m_lock);
    const auto it = First(id);
    if (it == m_entries.end())
        return std::nullopt;
    return *it;
}

std::optional<COrderedIdList::Entry> COrderedIdList::Tail() const
{
    XAutoMutex lock(&m_lock);
    if (m_entries.empty())
        return std::nullopt;
    return m_entries.back();
}

int COrderedIdList::Count() const
{
    XAutoMutex lock(&m_lock);
    return int(m_entries.size());
}

std::vector<std::uint16_t> COrderedIdList::Ids() const
{
    XAutoMutex lock(&m_lock);
    std::vector<std::uint16_t> ids;
    ids.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        ids.push_back(entry.id);
    return ids;
}
