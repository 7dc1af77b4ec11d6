#pragma once

#include "interfaces/DsRecords.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The conference list of the last fetch: full 177-byte records (short records arrive as the
// first 75 bytes and are padded with zeroes), the ids in list order, and whether the last
// replacement changed the set of ids. The chosen conference is kept as a copy, so a refresh
// that replaces the records never leaves it dangling.
class ConfListStore
{
public:
    // Replaces the records from what the data server returned (one of the two pointers set).
    // True when the ids differ from the previous list's (size or order).
    bool Replace(int count, const ST_CONF_ITEM *items, const uint8_t *shortItems);
    void Clear();

    int Count() const { return int(m_items.size()); }
    const std::vector<ST_CONF_ITEM> &Items() const { return m_items; }
    const std::vector<uint32_t> &Ids() const { return m_ids; }
    bool HasConf(uint32_t confId) const;
    bool Changed() const { return m_changed; }

    // Looks the id up and remembers the record as the chosen one (cleared when absent).
    const ST_CONF_ITEM *FindConfById(uint32_t confId);
    const ST_CONF_ITEM *Chosen() const { return m_chosen ? &*m_chosen : nullptr; }

private:
    std::vector<ST_CONF_ITEM> m_items;
    std::vector<uint32_t> m_ids;
    bool m_changed = false;
    std::optional<ST_CONF_ITEM> m_chosen;
};

// The name of a conference record. Records are packed and may sit at any address, so the
// field is copied out before it is read.
QString ConfItemName(const ST_CONF_ITEM &item);
void SetConfItemName(ST_CONF_ITEM &item, const QString &name);
