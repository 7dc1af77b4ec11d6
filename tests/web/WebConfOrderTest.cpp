/*
 * Checks equality and ordering of web conference and contact records. Each equality case changes
 * one field of a common record and asks both the single and the list comparison. The ordering case
 * first tests the comparison's laws on a small table and then the sorted result, since sorting
 * with an inconsistent comparison has undefined behaviour.
 */
#include "web/WebConfOrder.h"

#include "WebTestRecords.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(WebConfOrder, EqualityComparesTheListedFieldsOnly)
{
    const ST_WEB_CONF_INFO base = WebConf(7, 1, "Budget", "2026-01-02 10:00:00", "1,3");
    struct Case
    {
        const char *what;
        void (*change)(ST_WEB_CONF_INFO &);
        bool equal;
    };
    // "Budget" ends at index 6, so a character at index 60 lies behind the terminator and must not
    // count. plan[3] is the terminator of "1,3"; overwriting it gives "1,35", closed by the next
    // zero byte.
    const Case cases[] = {
        {"extra", [](ST_WEB_CONF_INFO &r) { std::memcpy(r.extra, "xyz", 4); }, true},
        {"reserved byte", [](ST_WEB_CONF_INFO &r) { r.reserved263 = 9; }, true},
        {"bytes after a terminator",
         [](ST_WEB_CONF_INFO &r) { r.confName[60] = u'x'; }, true},
        {"id", [](ST_WEB_CONF_INFO &r) { r.confId = 8; }, false},
        {"online count", [](ST_WEB_CONF_INFO &r) { r.onlineCount = 3; }, false},
        {"switch byte", [](ST_WEB_CONF_INFO &r) { r.isOnOff = 1; }, false},
        {"plan", [](ST_WEB_CONF_INFO &r) { r.plan[3] = '5'; }, false},
        {"description", [](ST_WEB_CONF_INFO &r) { r.confDesc[0] = u'd'; }, false},
        {"daily end", [](ST_WEB_CONF_INFO &r) { r.overTime[0] = u'1'; }, false},
    };
    for (const Case &c : cases) {
        ST_WEB_CONF_INFO other = base;
        c.change(other);
        EXPECT_EQ(WebConfOrder::Equal(base, other), c.equal) << c.what;
        // The changed record stands second, so a list comparison that looked at the first pair
        // alone would fail here.
        EXPECT_EQ(WebConfOrder::ListsEqual({base, base}, {base, other}), c.equal) << c.what;
    }
    EXPECT_FALSE(WebConfOrder::ListsEqual({base}, {base, base}));
    EXPECT_TRUE(WebConfOrder::ListsEqual({}, {}));
}

// The table holds the comparison's cyclic case: a one-off conference that starts before a
// kind-3 one, which comes before a weekly one, which comes before the one-off one.
TEST(WebConfOrder, OrderIsStrictAndTotal)
{
    const std::vector<ST_WEB_CONF_INFO> table = {
        WebConf(1, 1, "one-off", "2026-01-01 09:00:00"),
        WebConf(2, 3, "kind three", "2026-01-05 09:00:00"),
        WebConf(3, 2, "weekly", "2026-01-03 09:00:00"),
        WebConf(4, 0, "Zulu room"),
        WebConf(5, 0, "Alpha room"),
        WebConf(6, 4, "kind four", "2026-01-09 09:00:00"),
        WebConf(7, 1, "one-off later", "2026-02-01 09:00:00"),
        WebConf(8, 1, "one-off same time", "2026-02-01 09:00:00"),
    };
    for (const auto &a : table) {
        EXPECT_FALSE(WebConfOrder::Less(a, a));
        for (const auto &b : table) {
            if (a.confId != b.confId) {
                EXPECT_NE(WebConfOrder::Less(a, b), WebConfOrder::Less(b, a));
            }
            for (const auto &c : table) {
                if (WebConfOrder::Less(a, b) && WebConfOrder::Less(b, c)) {
                    EXPECT_TRUE(WebConfOrder::Less(a, c));
                }
            }
        }
    }
    std::vector<ST_WEB_CONF_INFO> sorted = table;
    // Reversing puts 8 ahead of 7, which has the same start time, so a stable sort without a
    // tie-break would leave them in the wrong order.
    std::reverse(sorted.begin(), sorted.end());
    WebConfOrder::Sort(sorted);
    std::vector<uint32_t> ids;
    for (const auto &r : sorted)
        ids.push_back(r.confId);
    // Kind 0 leads in name order (Alpha before Zulu), then come kinds 4, 3 and 2, then the one-off
    // ones by start time.
    EXPECT_EQ(ids, (std::vector<uint32_t>{5, 4, 6, 2, 3, 1, 7, 8}));
}

TEST(WebConfOrder, ContactEqualityAndOrder)
{
    ST_WEB_CONTACT a{};
    a.contactId = 0x80000000u;   // negative as a signed id: first
    ST_WEB_CONTACT b{};
    b.contactId = 5;
    ST_WEB_CONTACT c = b;
    c.reserved525[0] = 1;
    EXPECT_TRUE(WebConfOrder::ContactEqual(b, c));
    c.state = 2;
    EXPECT_FALSE(WebConfOrder::ContactEqual(b, c));
    // As an unsigned number 0x80000000 would belong behind 5. The list starts in that order, so
    // the sort has to move it.
    std::vector<ST_WEB_CONTACT> list{b, a};
    WebConfOrder::SortContacts(list);
    EXPECT_EQ(list.front().contactId, 0x80000000u);
}
