/*
 * Feeds encoded document events to a LoopbackDocKeeper and checks what it would replay to a
 * newcomer. Keep takes one event and tells whether it was accepted; Replay returns the views in
 * the order they were opened, each with its latest page and zoom and its strokes, and ends with
 * the active view. The keeper bounds the views, the strokes per view and the bytes, and closing or
 * reopening a view makes room again.
 */
#include "LoopbackDocKeeper.h"
#include "LoopbackWire.h"

#include <gtest/gtest.h>

namespace {

using K = LoopbackDocKeeper;

// An event as it travels: kind, view id and a tag that tells the copies apart.
QByteArray Event(uint8_t kind, uint32_t viewId, const QByteArray &tag = {})
{
    LoopbackWire::Writer w;
    w.U8(kind);
    w.U32(viewId);
    return w.Data() + tag;
}

} // namespace

TEST(LoopbackDocKeeperTest, ANewcomerGetsEveryOpenViewWithItsLatestStateThenTheActiveOne)
{
    K keeper;
    const QByteArray openA = Event(K::Open, 0x10002, "a.pdf"), openBoard = Event(K::Open, 1);
    for (const QByteArray &e :
         {openA, Event(K::Page, 0x10002, "p2"), Event(K::Stroke, 0x10002, "s1"),
          Event(K::Page, 0x10002, "p4"), Event(K::Zoom, 0x10002, "z3"), openBoard,
          Event(K::Stroke, 1, "s2"), Event(K::Activate, 0x10002), Event(K::Stroke, 0x10002, "s3"),
          Event(K::Activate, 1)})
        EXPECT_TRUE(keeper.Keep(e));
    // Page "p2" is gone because "p4" replaced it, while both strokes stay, since strokes add up.
    // They follow page and zoom even though "s1" came before them. Of the three activations only
    // the last remains.
    EXPECT_EQ(keeper.Replay(),
              (std::vector<QByteArray>{openA, Event(K::Page, 0x10002, "p4"),
                                       Event(K::Zoom, 0x10002, "z3"), Event(K::Stroke, 0x10002, "s1"),
                                       Event(K::Stroke, 0x10002, "s3"), openBoard,
                                       Event(K::Stroke, 1, "s2"), Event(K::Activate, 1)}));

    // Closing the active board: the first open view is shown, as the clients do.
    EXPECT_TRUE(keeper.Keep(Event(K::Close, 1)));
    const std::vector<QByteArray> after = keeper.Replay();
    EXPECT_EQ(after.back(), Event(K::Activate, 0x10002));
    // Eight events less the board's open and its stroke; the activation is still there but names
    // the other view.
    EXPECT_EQ(after.size(), 6u);
    // Opening a view again starts it afresh.
    EXPECT_TRUE(keeper.Keep(Event(K::Open, 0x10002, "again")));
    EXPECT_EQ(keeper.Replay(), (std::vector<QByteArray>{Event(K::Open, 0x10002, "again"),
                                                        Event(K::Activate, 0x10002)}));
    keeper.Clear();
    EXPECT_TRUE(keeper.Replay().empty());
    EXPECT_EQ(keeper.Bytes(), 0u);
}

TEST(LoopbackDocKeeperTest, MalformedEventsAndEventsOfUnknownViewsAreNotKept)
{
    K keeper;
    ASSERT_TRUE(keeper.Keep(Event(K::Open, 7)));
    // In turn: nothing at all, an event cut short, an unknown kind, view id 0, and events for view
    // 8, which was never opened. The explicit length keeps the leading zero byte from ending the
    // text.
    for (const QByteArray &bad : {QByteArray(), QByteArray("\x00\x07", 2), Event(6, 7),
                                  Event(K::Open, 0), Event(K::Page, 8), Event(K::Stroke, 8),
                                  Event(K::Activate, 8), Event(K::Close, 8)})
        EXPECT_FALSE(keeper.Keep(bad)) << bad.toHex().constData();
    EXPECT_EQ(keeper.Replay(), std::vector<QByteArray>{Event(K::Open, 7)});
}

TEST(LoopbackDocKeeperTest, WhatIsKeptStaysWithinItsBounds)
{
    K keeper;
    // The ids run from 2 to kMaxViews + 1, which fills the keeper exactly.
    for (uint32_t id = 2; id < 2 + K::kMaxViews; ++id)
        ASSERT_TRUE(keeper.Keep(Event(K::Open, id)));
    EXPECT_FALSE(keeper.Keep(Event(K::Open, 9999))) << "one view more than the bound";
    EXPECT_TRUE(keeper.Keep(Event(K::Close, 2)));
    EXPECT_TRUE(keeper.Keep(Event(K::Open, 9999)));

    for (size_t i = 0; i < K::kMaxStrokesPerView; ++i)
        ASSERT_TRUE(keeper.Keep(Event(K::Stroke, 3)));
    EXPECT_FALSE(keeper.Keep(Event(K::Stroke, 3)));
    EXPECT_TRUE(keeper.Keep(Event(K::Stroke, 4))) << "the bound is per view";

    K bytes;
    // Half the bound as tag, with kind and view id on top, so two such events are just over the
    // bound.
    const QByteArray big = Event(K::Open, 5, QByteArray(int(K::kMaxBytes / 2), 'x'));
    EXPECT_TRUE(bytes.Keep(big));
    EXPECT_FALSE(bytes.Keep(Event(K::Open, 6, QByteArray(int(K::kMaxBytes / 2), 'y'))));
    EXPECT_TRUE(bytes.Keep(Event(K::Open, 5, "small"))) << "a view opened again gives its bytes back";
    // The same event that was refused above now fits, because view 5 has shrunk to a few bytes.
    EXPECT_TRUE(bytes.Keep(Event(K::Open, 6, QByteArray(int(K::kMaxBytes / 2), 'y'))));
}
