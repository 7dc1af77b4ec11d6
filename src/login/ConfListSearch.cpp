/*
 * Parses a search text once, tests conferences against it, and keeps the list's scroll position in
 * range.
 */
#include "login/ConfListSearch.h"

#include <algorithm>

CConfListSearch::CConfListSearch(const QString &text) : m_strUpper(text.toUpper())
{
    const QString trimmed = text.trimmed();
    const bool digitsOnly = !trimmed.isEmpty()
        && std::all_of(trimmed.begin(), trimmed.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    if (digitsOnly) {
        bool ok = false;
        const uint value = trimmed.toUInt(&ok);
        // A number beyond 32 bits, such as 4294967296, leaves 0, which Matches takes as no wanted
        // id.
        m_nWantedId = ok ? value : 0;
    }
}

bool CConfListSearch::Matches(uint32_t confId, const QString &name) const
{
    if (m_nWantedId != 0 && confId == m_nWantedId)
        return true;
    return name.toUpper().contains(m_strUpper);
}

int ConfListGeometry::ClampPosition(int position, int rows)
{
    // Ten rows give 790 - 79 = 711; no rows give 0, not -79, which std::clamp needs.
    const int top = std::max(0, ScrollMax(rows) - kRowHeight);
    return std::clamp(position, 0, top);
}
