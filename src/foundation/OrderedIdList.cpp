#include "foundation/OrderedIdList.h"

#include "foundation/XAutoMutex.h"

#include <algorithm>

namespace {

// The first entry of the id in a (const or mutable) entry list; the caller holds the lock.
template<typename Entries>
auto FindIn(Entries &entries, std::uint16_t id)
{
    return std::find_if(entries.begin(), entries.end(),
                        [id](const COrderedIdList::Entry &entry) { return entry.id == id; });
}

} // namespace

void COrderedIdList::Clear()
{
    XAutoMutex lock(&m_lock);
    m_entries.clear();
}

int COrderedIdList::Add(std::uint16_t id)
{
    XAutoMutex lock(&m_lock);
    m_entries.push_back(Entry{id, 0});
    return 1;
}

void COrderedIdList::Touch(std::uint16_t id)
{
    XAutoMutex lock(&m_lock);
    const auto it = FindIn(m_entries, id);
    if (it == m_entries.end())
        m_entries.push_back(Entry{id, 0});
    else
        m_entries.splice(m_entries.end(), m_entries, it);
}

int COrderedIdList::Remove(std::uint16_t id)
{
    XAutoMutex lock(&m_lock);
    const auto it = FindIn(m_entries, id);
    if (it == m_entries.end())
        return 0;
    m_entries.erase(it);
    return 1;
}

void COrderedIdList::SetFlag(std::uint16_t id, std::uint8_t flag)
{
    XAutoMutex lock(&m_lock);
    const auto it = FindIn(m_entries, id);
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
    const auto it = FindIn(m_entries, id);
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
