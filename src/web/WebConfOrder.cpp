/*
 * Compares conference and contact records field by field and sorts lists of them. The list
 * comparisons go position by position, so two lists holding the same records in a different order
 * count as different; both sides need the same sorting first. Text is read up to its terminator,
 * and whatever lies behind it has no influence.
 */
#include "web/WebConfOrder.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// A text field up to its terminator (or the whole field when it has none).
template <class C, std::size_t N>
std::basic_string_view<C> Text(const C (&field)[N])
{
    std::size_t n = 0;
    while (n < N && field[n] != 0)
        ++n;
    return {field, n};
}

// Compares by code units; a prefix is the lesser.
template <class C, std::size_t N>
int CompareText(const C (&a)[N], const C (&b)[N])
{
    return Text(a).compare(Text(b));
}

} // namespace

namespace WebConfOrder {

bool Equal(const ST_WEB_CONF_INFO &a, const ST_WEB_CONF_INFO &b)
{
    return a.confId == b.confId && a.isPublic == b.isPublic && a.confType == b.confType
           && a.isOnOff == b.isOnOff && a.maxUserCount == b.maxUserCount
           && a.onlineCount == b.onlineCount && Text(a.plan) == Text(b.plan)
           && Text(a.confName) == Text(b.confName) && Text(a.confPwd) == Text(b.confPwd)
           && Text(a.chairPwd) == Text(b.chairPwd) && Text(a.startTime) == Text(b.startTime)
           && Text(a.endTime) == Text(b.endTime) && Text(a.beginTime) == Text(b.beginTime)
           && Text(a.overTime) == Text(b.overTime) && Text(a.confDesc) == Text(b.confDesc);
}

bool ListsEqual(const std::vector<ST_WEB_CONF_INFO> &a, const std::vector<ST_WEB_CONF_INFO> &b)
{
    // With both end iterators given, std::equal also finds lists of different length unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), Equal);
}

int KindRank(uint8_t kind)
{
    // Kind 4 becomes 252 and kind 1 becomes 255, while kind 255 still gives 1, so no other kind
    // shares rank 0 with the rooms.
    return kind == 0 ? 0 : 256 - int(kind);
}

bool Less(const ST_WEB_CONF_INFO &a, const ST_WEB_CONF_INFO &b)
{
    const int ra = KindRank(a.confType);
    const int rb = KindRank(b.confType);
    if (ra != rb)
        return ra < rb;
    // Equal ranks mean equal kinds, so looking at a's kind is enough. Start times are compared as
    // text, not as dates.
    const int byText = a.confType == 0 ? CompareText(a.confName, b.confName)
                                       : CompareText(a.startTime, b.startTime);
    if (byText != 0)
        return byText < 0;
    return a.confId < b.confId;
}

void Sort(std::vector<ST_WEB_CONF_INFO> &list)
{
    std::stable_sort(list.begin(), list.end(), Less);
}

bool ContactEqual(const ST_WEB_CONTACT &a, const ST_WEB_CONTACT &b)
{
    return a.contactId == b.contactId && a.value4 == b.value4 && a.value8 == b.value8
           && a.state == b.state && Text(a.text12) == Text(b.text12)
           && Text(a.account) == Text(b.account) && Text(a.text268) == Text(b.text268)
           && Text(a.displayName) == Text(b.displayName);
}

bool ContactListsEqual(const std::vector<ST_WEB_CONTACT> &a, const std::vector<ST_WEB_CONTACT> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), ContactEqual);
}

void SortContacts(std::vector<ST_WEB_CONTACT> &list)
{
    std::stable_sort(list.begin(), list.end(), [](const ST_WEB_CONTACT &a, const ST_WEB_CONTACT &b) {
        // As signed numbers an id of 0xFFFFFFFF is -1 and comes before 0.
        return int32_t(a.contactId) < int32_t(b.contactId);
    });
}

} // namespace WebConfOrder
