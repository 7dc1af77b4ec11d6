/*
 * Checks that the payload blocks of the conference commands survive being written and read back,
 * and that the readers refuse blocks whose size, length or offset does not fit. The Make functions
 * supply good blocks, which some tests then shorten or patch to get bad ones right next to the
 * limit. The last test covers the command queue, filled on one thread and emptied on another.
 */
#include "interfaces/CsCommandQueue.h"
#include "interfaces/CsPayload.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

CsPayload::Block BlockOf(std::size_t size, uint8_t fill = 0)
{
    return CsPayload::Block(size, fill);
}

TEST(CsPayloadTest, TransmitRoundTripKeepsIdsCodeAndData)
{
    const uint8_t data[] = {1, 2, 3, 4, 5};
    const auto block = CsPayload::MakeTransmit(8, 40, 0x101, data, sizeof(data));
    ASSERT_EQ(block.size(), sizeof(CS_TRANSMIT_HEADER) + sizeof(data));

    CsPayload::Transmit transmit;
    ASSERT_TRUE(CsPayload::ReadTransmit(block, transmit));
    // The unary plus gives the macro a promoted copy instead of a reference to the field; a
    // reference could not be bound to a member of a packed layout.
    EXPECT_EQ(+transmit.header.toUser, 8);
    EXPECT_EQ(+transmit.header.fromUser, 40);
    EXPECT_EQ(+transmit.header.subCommand, 0x101);
    ASSERT_EQ(transmit.length, sizeof(data));
    EXPECT_EQ(0, std::memcmp(transmit.data, data, sizeof(data)));
}

TEST(CsPayloadTest, TransmitWithoutDataHasNullView)
{
    CsPayload::Transmit transmit;
    const auto block = CsPayload::MakeTransmit(0, 40, 0x120, nullptr, 0);
    // A header without data is still a good block, and its view must be null rather than point
    // just past the end.
    ASSERT_TRUE(CsPayload::ReadTransmit(block, transmit));
    EXPECT_EQ(transmit.length, 0);
    EXPECT_EQ(transmit.data, nullptr);
}

struct BadBlockCase
{
    const char *name;
    std::size_t blockSize;
    uint16_t lengthField;    // written at the layout's length offset when the block holds it
};

class TransmitBadBlockTest : public ::testing::TestWithParam<BadBlockCase>
{
};

TEST_P(TransmitBadBlockTest, IsRefused)
{
    const BadBlockCase &c = GetParam();
    auto block = BlockOf(c.blockSize);
    // Blocks too small for the header stay all zero, so their size alone must get them refused;
    // patching the field there could write past the end.
    if (block.size() >= sizeof(CS_TRANSMIT_HEADER))
        std::memcpy(block.data() + offsetof(CS_TRANSMIT_HEADER, length), &c.lengthField, 2);
    CsPayload::Transmit transmit;
    EXPECT_FALSE(CsPayload::ReadTransmit(block, transmit));
    EXPECT_EQ(transmit.data, nullptr);
}

// The sizes suit a header of 18 bytes: 17 is one byte short, 20 leaves two data bytes where the
// field claims three, and 18 leaves none where it claims 65535. The case names become part of the
// test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransmitBadBlockTest,
    ::testing::Values(BadBlockCase{"Empty", 0, 0}, BadBlockCase{"ShortHeader", 17, 0},
                      BadBlockCase{"LengthPastBlock", 20, 3},
                      BadBlockCase{"LengthFarPastBlock", 18, 0xFFFF}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CsPayloadTest, ConfDataChangeChecksBlockAndRecordBounds)
{
    const uint8_t byte = 1;
    CsPayload::ConfDataChange change;
    const auto written = CsPayload::MakeConfDataChange(271, &byte, 1);
    ASSERT_TRUE(CsPayload::ReadConfDataChange(written, change));
    EXPECT_EQ(+change.header.offset, 271);
    ASSERT_EQ(change.length, 1);
    EXPECT_EQ(change.data[0], 1);

    // The last byte of the shared data is writable, the one after it is not.
    EXPECT_TRUE(CsPayload::ReadConfDataChange(
        CsPayload::MakeConfDataChange(sizeof(ST_CONF_ROOM_DATA) - 1, &byte, 1), change));
    EXPECT_FALSE(CsPayload::ReadConfDataChange(
        CsPayload::MakeConfDataChange(sizeof(ST_CONF_ROOM_DATA), &byte, 1), change));

    // Offset 13 lies well inside the shared data, so only the block's own size can cause the
    // refusal: the field claims two bytes and one is there.
    auto block = CsPayload::MakeConfDataChange(13, &byte, 1);
    const uint16_t tooLong = 2;
    std::memcpy(block.data() + offsetof(CS_CONF_DATA_HEADER, length), &tooLong, 2);
    EXPECT_FALSE(CsPayload::ReadConfDataChange(block, change));
    EXPECT_FALSE(CsPayload::ReadConfDataChange(BlockOf(14), change));
}

TEST(CsPayloadTest, FixedBlocksNeedTheirWholeLayout)
{
    CS_FLOOR_BLOCK floor{};
    floor.userId = 40;
    floor.state = 2;
    floor.value = 7;
    CS_FLOOR_BLOCK read{};
    ASSERT_TRUE(CsPayload::ReadFixed(CsPayload::MakeFixed(floor), read));
    EXPECT_EQ(+read.userId, 40);
    EXPECT_EQ(+read.state, 2);
    EXPECT_EQ(+read.value, 7u);

    auto shortBlock = CsPayload::MakeFixed(floor);
    // One missing byte is enough: a fixed block is refused rather than filled in partly.
    shortBlock.pop_back();
    EXPECT_FALSE(CsPayload::ReadFixed(shortBlock, read));
}

TEST(CsPayloadTest, ListsMustBeWholeRecords)
{
    std::vector<ST_USER_ITEM_DEPT> users(3);
    users[0].userId = 8;
    users[2].userId = 24;
    std::vector<ST_USER_ITEM_DEPT> read;
    ASSERT_TRUE(CsPayload::ReadUserItems(CsPayload::MakeList(users), read));
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(+read[2].userId, 24);

    // The vector still holds three users here, so an empty block must both succeed and clear the
    // earlier result.
    EXPECT_TRUE(CsPayload::ReadUserItems({}, read));
    EXPECT_TRUE(read.empty());

    auto partial = CsPayload::MakeList(users);
    partial.resize(partial.size() - 1);
    EXPECT_FALSE(CsPayload::ReadUserItems(partial, read));
    EXPECT_TRUE(read.empty());

    std::vector<CS_USER_QUIT_ITEM> quits;
    EXPECT_FALSE(CsPayload::ReadQuitItems(BlockOf(15), quits));
    // The record count comes from the block's size alone: 32 zero bytes make two records of 16
    // bytes, while the 15 above are not even one.
    EXPECT_TRUE(CsPayload::ReadQuitItems(BlockOf(32), quits));
    EXPECT_EQ(quits.size(), 2u);
}

TEST(CsCommandQueueTest, PopsInArrivalOrderAcrossThreads)
{
    CsCommandQueue queue;
    CsCommandEntry entry;
    EXPECT_FALSE(queue.TryPop(entry));

    std::thread producer([&queue] {
        for (uint32_t i = 1; i <= 100; ++i)
            queue.Push(CsCommandEntry{CsCommand::ConfStatus5, i, {}});
        queue.Push(CsCommandEntry{CsCommand::Stop, 0, {}});
    });
    // Joining before the first pop makes the count of 101 exact. The test covers the order kept
    // when entries pass between threads, not pushing and popping at the same time.
    producer.join();

    EXPECT_EQ(queue.Size(), 101u);
    for (uint32_t i = 1; i <= 100; ++i) {
        ASSERT_TRUE(queue.TryPop(entry));
        EXPECT_EQ(+entry.value, i);
    }
    ASSERT_TRUE(queue.TryPop(entry));
    EXPECT_EQ(+entry.code, CsCommand::Stop);
    EXPECT_EQ(queue.Size(), 0u);
}

} // namespace
