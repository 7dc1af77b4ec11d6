/*
 * Keeps the records of the last fetched conference list, their ids in list order and a copy of one
 * chosen record. Replace rebuilds records and ids but leaves the chosen copy as it was; only
 * FindConfById and Clear change it.
 */
#include "conference/ConfListStore.h"

#include "interfaces/RecordText.h"

#include <algorithm>
#include <cstring>

bool ConfListStore::Replace(int count, const ST_CONF_ITEM *items, const uint8_t *shortItems)
{
    std::vector<ST_CONF_ITEM> records;
    // A count of zero or less, or two null pointers, empties the list.
    if (count > 0 && (items || shortItems)) {
        records.resize(std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // Packed records of a library need not be aligned: copied byte for byte.
            ST_CONF_ITEM &record = records[std::size_t(i)];
            // A short record fills only the first 75 bytes, so the other 102 must be zeroed
            // beforehand.
            std::memset(&record, 0, sizeof(record));
            if (items)
                std::memcpy(&record, reinterpret_cast<const uint8_t *>(items)
                                         + std::size_t(i) * sizeof(ST_CONF_ITEM),
                            sizeof(ST_CONF_ITEM));
            else
                std::memcpy(&record, shortItems + std::size_t(i) * kConfItemShortSize,
                            kConfItemShortSize);
        }
    }
    std::vector<uint32_t> ids;
    ids.reserve(records.size());
    for (const ST_CONF_ITEM &record : records)
        ids.push_back(uint32_t{record.confId});
    m_items = std::move(records);
    // Order counts: 5, 7 becoming 7, 5 is a change, while new contents under the same ids are not,
    // though the records are still replaced.
    m_changed = ids != m_ids;
    if (m_changed)
        m_ids = std::move(ids);
    return m_changed;
}

void ConfListStore::Clear()
{
    m_items.clear();
    m_ids.clear();
    m_changed = false;
    m_chosen.reset();
}

bool ConfListStore::HasConf(uint32_t confId) const
{
    return std::find(m_ids.begin(), m_ids.end(), confId) != m_ids.end();
}

const ST_CONF_ITEM *ConfListStore::FindConfById(uint32_t confId)
{
    const auto it = std::find_if(m_items.begin(), m_items.end(),
                                 [confId](const ST_CONF_ITEM &r) { return r.confId == confId; });
    // An unknown id also drops the earlier choice. The pointer returned refers to the store's own
    // copy, which the next lookup overwrites.
    if (it == m_items.end())
        m_chosen.reset();
    else
        m_chosen = *it;
    return Chosen();
}

QString ConfItemName(const ST_CONF_ITEM &item)
{
    char16_t name[sizeof(item.confName) / sizeof(char16_t)];
    std::memcpy(name, reinterpret_cast<const uint8_t *>(&item) + offsetof(ST_CONF_ITEM, confName),
                sizeof(name));
    return RecordText::Wide(name);
}

void SetConfItemName(ST_CONF_ITEM &item, const QString &name)
{
    char16_t field[sizeof(item.confName) / sizeof(char16_t)];
    RecordText::SetWide(field, name);
    std::memcpy(reinterpret_cast<uint8_t *>(&item) + offsetof(ST_CONF_ITEM, confName), field,
                sizeof(field));
}
