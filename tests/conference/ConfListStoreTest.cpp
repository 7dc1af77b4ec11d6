/*
 * Checks the store of the conference list: when Replace reports a change, how it widens short
 * records to full items, and what FindConfById leaves as the chosen conference. Replace takes a
 * count and either full items or the bytes of short records, with null for the other.
 */
#include "support/FakeModules.h"

#include "conference/ConfListStore.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(ConfListStore, ChangeDetectionFollowsTheIds)
{
    ConfListStore store;
    std::vector<ST_CONF_ITEM> items = {FakeDsManager::Item(1, "a"), FakeDsManager::Item(2, "b")};
    EXPECT_TRUE(store.Replace(2, items.data(), nullptr));
    EXPECT_FALSE(store.Replace(2, items.data(), nullptr));   // the same ids
    SetConfItemName(items[0], "renamed");
    EXPECT_FALSE(store.Replace(2, items.data(), nullptr));   // only the ids count
    std::swap(items[0], items[1]);
    EXPECT_TRUE(store.Replace(2, items.data(), nullptr));    // order counts
    EXPECT_TRUE(store.Replace(1, items.data(), nullptr));    // size counts
    EXPECT_TRUE(store.Replace(0, nullptr, nullptr));
    // An empty list is a change too, and null pointers are fine with a count of 0.
    EXPECT_EQ(store.Count(), 0);
}

TEST(ConfListStore, ShortRecordsArePadded)
{
    // Filling with 0xAB tells copied bytes from padded ones: noChairPassword lies within the short
    // record and keeps 0xAB, while the preset fields lie past its end and must be 0.
    std::vector<uint8_t> bytes(2 * kConfItemShortSize, 0xAB);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t id = 40 + i;
        std::memcpy(&bytes[i * kConfItemShortSize], &id, sizeof(id));
    }
    ConfListStore store;
    store.Replace(2, nullptr, bytes.data());
    ASSERT_EQ(store.Count(), 2);
    EXPECT_EQ(uint32_t{store.Items()[1].confId}, 41u);
    EXPECT_EQ(store.Items()[1].noChairPassword, 0xAB);
    EXPECT_EQ(store.Items()[1].presetAccount, 0);
    EXPECT_EQ(store.Items()[1].presetUserName[0], 0);
    EXPECT_EQ(store.Ids(), (std::vector<uint32_t>{40, 41}));
}

TEST(ConfListStore, ChosenIsACopyAndClearedWhenAbsent)
{
    ConfListStore store;
    std::vector<ST_CONF_ITEM> items = {FakeDsManager::Item(1, "a")};
    store.Replace(1, items.data(), nullptr);
    const ST_CONF_ITEM *chosen = store.FindConfById(1);
    ASSERT_NE(chosen, nullptr);
    // The chosen item must not point into the list, whose items the next Replace exchanges.
    EXPECT_NE(chosen, &store.Items()[0]);
    EXPECT_EQ(store.FindConfById(9), nullptr);
    // The failed search for 9 also drops the earlier choice of 1.
    EXPECT_EQ(store.Chosen(), nullptr);
}
