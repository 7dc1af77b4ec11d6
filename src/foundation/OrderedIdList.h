#pragma once

#include "foundation/XCriticalSection.h"

#include <cstdint>
#include <list>
#include <optional>
#include <unordered_map>
#include <vector>

// The ordered list of participant ids of the synchronised layout: ids in the order they were
// added or last touched, each with a flag byte (0 after insertion). Every operation holds the
// list's lock. An index from each id to its entries (in list order) keeps the look-ups by id
// constant in time, so that a conference of a thousand participants costs no more per id than
// one of ten.
class COrderedIdList
{
public:
    struct Entry
    {
        std::uint16_t id = 0;
        std::uint8_t flag = 0;
    };

    COrderedIdList() = default;
    COrderedIdList(const COrderedIdList &) = delete;
    COrderedIdList &operator=(const COrderedIdList &) = delete;

    void Clear();
    // Appends a new entry (flag 0) at the tail, also when the id is already present; returns 1.
    int Add(std::uint16_t id);
    // Moves the first entry of the id to the tail, or adds the id when absent.
    void Touch(std::uint16_t id);
    // Removes the first entry of the id; 1 when one was removed, else 0.
    int Remove(std::uint16_t id);
    // Stores the flag of the first entry of the id; nothing when absent.
    void SetFlag(std::uint16_t id, std::uint8_t flag);
    // Appends to ids, in list order, the ids of the entries at position start or later (counting
    // every entry from 0) whose flag is 0, at most max of them. Returns the number appended.
    int TakeUnflagged(std::vector<std::uint16_t> &ids, int start, int max) const;
    // Copies of the first entry of the id and of the last entry; nothing when absent or empty.
    std::optional<Entry> Find(std::uint16_t id) const;
    std::optional<Entry> Tail() const;
    int Count() const;
    std::vector<std::uint16_t> Ids() const;

private:
    using Entries = std::list<Entry>;
    // The first entry of the id, or the end; the caller holds the lock.
    Entries::iterator First(std::uint16_t id) const;
    // Forgets the first entry of the id in the index (the caller erases or moves it).
    void DropFirst(std::uint16_t id);
    // Indexes the entry, the id's last one; the caller holds the lock.
    void IndexLast(std::uint16_t id, Entries::iterator it);

    // An id's entries in list order: the first, and the others when it was added more than
    // once (an id that is in the list once, nearly always, costs no second allocation).
    struct IdEntries
    {
        Entries::iterator first;
        std::vector<Entries::iterator> later;
    };
    // Makes the id's second entry its first; false when it has only the one.
    static bool PromoteNext(IdEntries &entries);

    mutable XCriticalSection m_lock;
    mutable Entries m_entries;
    // Each id's entries, in list order (more than one only when an id was added twice).
    std::unordered_map<std::uint16_t, IdEntries> m_index;
};
