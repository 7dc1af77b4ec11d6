#pragma once

#include <QString>

#include <cstdint>

// The search of the conference list: a text of digits only (spaces around it allowed) finds
// the conference with that number; any text finds the conferences whose name contains it,
// without regard to case.
class CConfListSearch
{
public:
    explicit CConfListSearch(const QString &text);

    bool Matches(uint32_t confId, const QString &name) const;
    uint32_t WantedId() const { return m_nWantedId; }

private:
    QString m_strUpper;
    uint32_t m_nWantedId = 0;
};

// Rows of the conference list are stacked kRowHeight apart (design pixels, before scaling).
namespace ConfListGeometry {
constexpr int kRowHeight = 79;
// The scroll range of n rows: 0 .. n rows, one row per page.
constexpr int ScrollMax(int rows)
{
    return kRowHeight * rows;
}
// Whether n rows need scrolling in a client area of the given height (design pixels).
constexpr bool NeedsScroll(int rows, int clientHeight)
{
    return kRowHeight * rows > clientHeight;
}
// The scroll position kept within [0, max - page].
int ClampPosition(int position, int rows);
} // namespace ConfListGeometry
