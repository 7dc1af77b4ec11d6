#include "conference/NetQualityTable.h"

#include <QtEndian>

#include <algorithm>
#include <set>

namespace {

constexpr int32_t kNewHistory = 1000;
bool g_bNetTipOn = false;
bool g_bPoorPromptOn = true;

int32_t Average(const NetQualityTable::Entry &entry)
{
    return int32_t((int64_t(entry.newest) + entry.previous + entry.oldest) / 3);
}

} // namespace

bool NetQualityTable::IsNetTipOn()
{
    return g_bNetTipOn;
}

void NetQualityTable::SetNetTipOn(bool on)
{
    g_bNetTipOn = on;
}

bool NetQualityTable::IsPoorPromptOn()
{
    return g_bPoorPromptOn;
}

void NetQualityTable::SetPoorPromptOn(bool on)
{
    g_bPoorPromptOn = on;
}

void NetQualityTable::AddSample(uint16_t mediaId, int32_t value)
{
    const auto it = m_entries.find(mediaId);
    if (it == m_entries.end()) {
        m_entries.emplace(mediaId, Entry{mediaId, value, kNewHistory, kNewHistory, 0});
        return;
    }
    Entry &entry = it->second;
    entry.oldest = entry.previous;
    entry.previous = entry.newest;
    entry.newest = value;
}

void NetQualityTable::Update(const uint8_t *samples, std::size_t length)
{
    if (length == 0 || !samples) {
        Clear();
        return;
    }
    const std::size_t count = length / kSampleSize;
    std::set<uint16_t> seen;
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t *sample = samples + i * kSampleSize;
        const uint16_t mediaId = qFromLittleEndian<uint16_t>(sample);
        const int32_t value = qFromLittleEndian<int32_t>(sample + 2);
        AddSample(mediaId, value);
        seen.insert(mediaId);
    }
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (seen.count(it->first) == 0)
            it = m_entries.erase(it);
        else
            ++it;
    }
    m_sorted.clear();
    m_sorted.reserve(m_entries.size());
    for (const auto &[id, entry] : m_entries)
        m_sorted.push_back(entry);
    std::stable_sort(m_sorted.begin(), m_sorted.end(), &NetQualityTable::Less);
}

bool NetQualityTable::Less(const Entry &a, const Entry &b)
{
    const bool aLow = a.newest < 500;
    const bool bLow = b.newest < 500;
    if (aLow && bLow)
        return a.newest < b.newest;
    if (aLow != bLow)
        return aLow;
    return Average(a) < Average(b);
}

int NetQualityTable::Grade()
{
    const int count = int(m_entries.size());
    const int32_t low = count == 1 ? 300 : 500;
    const int32_t high = count == 1 ? 500 : 700;
    m_bAllStable = 1;
    int weak = 0;
    int64_t sum = 0;
    for (auto &[id, entry] : m_entries) {
        if (entry.newest < low) {
            ++weak;
            ++entry.weakCount;
        } else if (entry.newest < high) {
            if (Average(entry) < high) {
                ++weak;
                ++entry.weakCount;
            }
        } else {
            entry.weakCount = 0;
        }
        if (!g_bNetTipOn)
            entry.weakCount = 0;
        if (entry.weakCount >= 2)
            m_bAllStable = 0;
        sum += entry.newest;
    }
    const int64_t average = count > 0 ? sum / count : 1000;
    const int64_t threshold = count < 2 ? 250 : count > 6 ? 400 : 300;
    m_nGrade = average < threshold ? 0 : average >= 800 ? 2 : 1;
    return weak;
}

void NetQualityTable::GetSorted(std::vector<Entry> &list)
{
    list.clear();
    const int weak = Grade();
    const std::size_t n = std::min<std::size_t>(std::size_t(std::max(weak, 0)), m_sorted.size());
    list.insert(list.end(), m_sorted.begin(), m_sorted.begin() + std::ptrdiff_t(n));
}

void NetQualityTable::Clear()
{
    m_entries.clear();
    m_sorted.clear();
}
