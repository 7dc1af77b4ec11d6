#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

// Grades the conference's network quality from the per-stream values that the media library
// reports (6-byte samples: u16 media id, u32 value; higher is better) and keeps the weakest
// streams in order. The grade is 0 poor, 1 fair, 2 good. UI thread only.
class NetQualityTable
{
public:
    struct Entry
    {
        uint16_t mediaId = 0;
        int32_t newest = 0;
        int32_t previous = 0;
        int32_t oldest = 0;
        int32_t weakCount = 0;    // consecutive gradings in which the stream was weak
    };

    static constexpr std::size_t kSampleSize = 6;

    NetQualityTable() = default;
    ~NetQualityTable() { Clear(); }

    // Merges whole samples; a stream missing from them leaves the table. Length 0 empties it.
    void Update(const uint8_t *samples, std::size_t length);
    // Grades the table and fills list (cleared first) with the weak streams, weakest first.
    void GetSorted(std::vector<Entry> &list);
    void Clear();

    // Grades the table; returns the number of weak streams.
    int Grade();
    static bool Less(const Entry &a, const Entry &b);

    int GetGrade() const { return m_nGrade; }
    int IsAllStable() const { return m_bAllStable; }
    const std::map<uint16_t, Entry> &Entries() const { return m_entries; }

    // The network-tip switch (control 1251 of the network tip window); off at start. While it
    // is off, no stream keeps a weak count.
    static bool IsNetTipOn();
    static void SetNetTipOn(bool on);
    // The prompt when the network is poor (control 1367 of the network tip window); on at
    // start. The status bar shows its tip by itself only while this is on and the tip switch
    // is off.
    static bool IsPoorPromptOn();
    static void SetPoorPromptOn(bool on);

private:
    void AddSample(uint16_t mediaId, int32_t value);

    std::map<uint16_t, Entry> m_entries;
    std::vector<Entry> m_sorted;
    int m_nGrade = 2;
    int m_bAllStable = 1;
};
